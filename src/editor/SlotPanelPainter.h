#pragma once
// How one slot's panel looks: drawn at the scale it is shown at (shapes and text rendered there, nothing
// enlarged), into an image of its own with transparent corners, which the panels layer keeps and blends
// onto the surface. The playhead is drawn apart, over that image, as it moves every frame.
#include "framework/graphics/FontFace.h"
#include "framework/graphics/PixelImage.h"
#include "slots/NoteSlot.h"

#include <memory>
#include <string>

// Everything that decides a panel's picture but the playhead.
struct SlotPanelLook {
    SlotStatus status = SlotStatus::kEmpty;
    SlotFailure failure = SlotFailure::kNone;
    std::u32string name;                            // the file's name; empty without a path
    std::shared_ptr<const SampleOverview> overview; // drawn while the slot is loaded
    int otherRate = 0;        // the file's sample rate when it is not the host's, else 0
    bool lit = false;         // a note plays the slot
    bool highlighted = false; // files dragged over the editor would land here
};

namespace slot_panel {

constexpr float kWidth = 70.f, kHeight = 110.f; // logical pixels
constexpr float kNameSize = 11.f;               // em size of the name, logical pixels
constexpr float kTextInset = 5.f;               // left and right of the name

// The width the name's lines may take, in logical pixels.
constexpr float kNameWidth = kWidth - 2 * kTextInset;

// The baseline of the name's line 0 or 1 in a panel image drawn at `scale`.
int NameBaseline(int line, float scale);
// Where the waveform lies in a w x h panel image drawn at `scale`.
PixelRect WaveformArea(int w, int h, float scale);
// The playhead's left column in that area at `share` (0 to 1) of the file, and its width in pixels.
int PlayheadColumn(const PixelRect& wave, float scale, double share);
int PlayheadWidth(float scale);

// The panel's picture, w x h pixels for `scale`. Text is left out when there is no font.
PixelImage Paint(const SlotPanelLook& look, const FontFace* font, int w, int h, float scale);

// The playhead at `column` (PlayheadColumn) over a panel image that lies at `panel` in `dst`.
void DrawPlayhead(PixelImage& dst, const PixelRect& clip, const PixelRect& panel, float scale, int column);

// "48 kHz", "44.1 kHz", "22.05 kHz": how the mark names a sample rate.
std::u32string RateLabel(int rate);

} // namespace slot_panel
