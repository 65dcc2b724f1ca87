#include "EditorLayout.h"

#include "BounceButtons.h"
#include "ParamIndices.h"
#include "framework/graphics/IGraphics.h"

#include <memory>

namespace {

constexpr const char* kFolderBitmaps[kNumNoteSlots] = {
    "btnFolderC.png",  "btnFolderC#.png", "btnFolderD.png",  "btnFolderD#.png",
    "btnFolderE.png",  "btnFolderF.png",  "btnFolderF#.png", "btnFolderG.png",
    "btnFolderG#.png", "btnFolderA.png",  "btnFolderA#.png", "btnFolderB.png"};

} // namespace

void layoutEditor(IGraphics* g) {
    if (!g) return;
    IBitmap folders[kNumNoteSlots];
    for (int i = 0; i < kNumNoteSlots; ++i)
        folders[i] = g->LoadBitmap(kFolderBitmaps[i], 2, true, 0);
    const IBitmap up = g->LoadBitmap("btnUp.png", 2, true, 0);
    const IBitmap down = g->LoadBitmap("btnDown.png", 2, true, 0);

    g->AttachCornerResizer(EUIResizerMode::Scale, false, kEditorResizerSize);
    g->LoadFont("Roboto-Regular", "Roboto-Regular.ttf");
    g->AttachBackground("background.png");

    for (int i = 0; i < kNumNoteSlots; ++i) {
        const int tag = kFirstFolderButton + i;
        g->AttachControl(
            std::make_unique<BounceBtnBrowseControl>(static_cast<float>(37 + 80 * i), 250.f, folders[i], tag),
            tag);
    }
    // Integer arithmetic, halving truncated: with the 64-pixel arrow strips the step is 80.
    const int upWidth = up.W(), downWidth = down.W();
    for (int i = 0; i < kNumNoteSlots; ++i) {
        const int previous = kFirstPreviousButton + i, next = kFirstNextButton + i;
        g->AttachControl(std::make_unique<BounceBtnArrowControl>(
                             static_cast<float>(55 + i * (upWidth / 2 + 48)), 230.f, up, previous),
                         previous);
        g->AttachControl(std::make_unique<BounceBtnArrowControl>(
                             static_cast<float>(55 + i * (downWidth / 2 + 48)), 310.f, down, next),
                         next);
    }
}
