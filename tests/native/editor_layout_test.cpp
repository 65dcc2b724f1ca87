// The editor's layout: control list, tags, rectangles, where presses go, and a layout whose bitmaps
// are missing.
#include "editor/BounceButtons.h"
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/IBitmapControl.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphicsHeadless.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Gives each test that uses it a freshly laid out, open editor. Members are destroyed in reverse
// order of declaration, so plugin has to stay above ui: the graphics are built from the plug-in
// and must go first.
struct OpenEditor {
    RecordingPlugin plugin;
    std::unique_ptr<IGraphics> ui;

    explicit OpenEditor(float screenScale = 1.f) {
        plugin.mLayoutFunc = layoutEditor;
        ui.reset(createEditorGraphics(plugin));
        // Set before the window opens, so a test that passes 2 covers an editor opening on such a
        // screen; changing the scale of an already open editor is a separate case.
        ui->SetScreenScale(screenScale);
        ui->OpenWindow(nullptr);
    }
};

// IRECT takes edges, the layout is easier to read as position and size: rectOf(37, 250, 70, 70) is
// IRECT(37, 250, 107, 320).
IRECT rectOf(float x, float y, float w, float h) {
    return IRECT(x, y, x + w, y + h);
}

} // namespace

TEST(EditorLayout, HoldsBackgroundAndThirtySixTaggedButtons) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    // One background, 12 folder buttons and 24 arrows. The corner resizer is reached through
    // GetCornerResizer() and is not counted here.
    ASSERT_EQ(ui.NControls(), 37);
    EXPECT_EQ(ui.GetControl(0)->GetTag(), kNoTag);
    EXPECT_EQ(ui.GetControl(0)->GetParamIdx(), kNoParameter);
    EXPECT_NE(dynamic_cast<IBitmapControl*>(ui.GetControl(0)), nullptr);
    EXPECT_EQ(ui.GetControl(0)->GetRECT(), rectOf(0, 0, 1024, 384));

    // Collects the pointers, so that two tags leading to the same control would leave fewer than
    // 36 entries.
    std::set<IControl*> tagged;
    for (int tag = 1; tag <= 36; ++tag) {
        IControl* button = ui.GetControlWithTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        EXPECT_EQ(button->GetParamIdx(), tag);
        EXPECT_EQ(button->GetValue(), 0.0);
        tagged.insert(button);
    }
    EXPECT_EQ(tagged.size(), 36u);
    EXPECT_EQ(ui.GetControlWithTag(0), nullptr);
    EXPECT_EQ(ui.GetControlWithTag(37), nullptr);
    // The background carries kNoTag, yet looking that value up must not find it: it means untagged
    // and is no key.
    EXPECT_EQ(ui.GetControlWithTag(kNoTag), nullptr);
}

// List position and tag number differ for the arrows. The list holds them in pairs, slot by slot,
// while tags 13 to 24 are the previous-file buttons and 25 to 36 the next-file ones. For slot 3
// the pair sits at 19 and 20 with tags 16 and 28.
TEST(EditorLayout, ListOrderAndRectanglesFollowTheSlotColumns) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    for (int slot = 0; slot < 12; ++slot) {
        // The step of 80 is one 32-pixel arrow frame plus 48, so it depends on the width of the
        // arrow bitmap.
        const float folderX = 37.f + 80.f * slot, arrowX = 55.f + 80.f * slot;
        IControl* folder = ui.GetControl(1 + slot);
        IControl* previous = ui.GetControl(13 + 2 * slot);
        IControl* next = ui.GetControl(14 + 2 * slot);
        EXPECT_NE(dynamic_cast<BounceBtnBrowseControl*>(folder), nullptr);
        EXPECT_NE(dynamic_cast<BounceBtnArrowControl*>(previous), nullptr);
        EXPECT_NE(dynamic_cast<BounceBtnArrowControl*>(next), nullptr);
        EXPECT_EQ(folder->GetTag(), 1 + slot);
        EXPECT_EQ(previous->GetTag(), 13 + slot);
        EXPECT_EQ(next->GetTag(), 25 + slot);
        EXPECT_EQ(folder->GetRECT(), rectOf(folderX, 250, 70, 70)) << slot;
        // The arrow ends at y 262 and the folder starts at 250, so they overlap by 12 pixels; the
        // next-file button overlaps the folder's bottom by 10. The arrows must follow the folders
        // in the list to win presses there.
        EXPECT_EQ(previous->GetRECT(), rectOf(arrowX, 230, 32, 32)) << slot;
        EXPECT_EQ(next->GetRECT(), rectOf(arrowX, 310, 32, 32)) << slot;
    }
    EXPECT_EQ(ui.GetCornerResizer()->GetRECT(), IRECT(1004, 364, 1024, 384));
}

TEST(EditorLayout, PressesGoToTheResizerOrTheTopmostControlHit) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    IControl* background = ui.GetControl(0);
    IControl* resizer = ui.GetCornerResizer();
    struct Case {
        float scale, x, y;
        IControl* expected;
    };
    // Coordinates are logical pixels. Left and top edges belong to a rectangle, right and bottom
    // edges do not, which is why values such as 106.9 and 107 are paired.
    const Case cases[] = {
        {1.f, 70, 255, ui.GetControlWithTag(13)}, // top of folder C under its previous-file button
        {1.f, 70, 315, ui.GetControlWithTag(25)}, // bottom of folder C under its next-file button
        {1.f, 40, 255, ui.GetControlWithTag(1)},  // transparent margin of folder C beside the arrows
        {1.f, 107, 285, background},              // right edge of folder C is outside it
        {1.f, 106.9f, 285, ui.GetControlWithTag(1)},
        {1.f, 986, 300, ui.GetControlWithTag(12)},
        {1.f, 1004, 364, resizer},
        {1.f, 1023.9f, 383.9f, resizer},
        {1.f, 1003.9f, 370, background},
        {1.f, 1010, 380, resizer},
        {2.f, 1010, 380, background}, // the square shrinks to 10 logical pixels
        {2.f, 1014, 374, resizer},
        {2.f, 1013.9f, 380, background},
        {0.5f, 990, 350, resizer}, // ... and grows to 40
    };
    for (const Case& c : cases) {
        // Each case sets its own scale, so the order of the table does not matter. The resizer
        // keeps 20 window pixels: at scale 0.5 that is 40 logical ones, starting at (984, 344).
        ui.Resize(1024, 384, c.scale);
        EXPECT_EQ(ui.GetMouseControl(c.x, c.y), c.expected) << c.x << "," << c.y << " at " << c.scale;
    }
    ui.Resize(1024, 384, 2.f);
    EXPECT_EQ(resizer->GetRECT(), IRECT(1014, 374, 1024, 384));
}

TEST(EditorLayout, MissingBitmapsLeaveEmptyButtonsAndNothingBreaks) {
    RecordingPlugin plugin;
    // Built directly instead of through createEditorGraphics, to choose the resource folder; the
    // layout function is therefore called by hand.
    IGraphicsHeadless ui(plugin, 1024, 384, 60, 1.f, "/nonexistent-resource-folder");
    layoutEditor(&ui);
    ASSERT_EQ(ui.NControls(), 37);
    for (int tag = 1; tag <= 36; ++tag)
        EXPECT_TRUE(ui.GetControlWithTag(tag)->GetRECT().Empty()) << tag;
    // Zero-width arrow strips: the column step is 0 / 2 + 48.
    EXPECT_EQ(ui.GetControlWithTag(13 + 11)->GetRECT().L, 55.f + 11 * 48);
    EXPECT_FALSE(ui.HasFont("Roboto-Regular"));
    ui.PaintAll();
    // With bitmaps present this point hits the previous-file button of slot C, so an empty event
    // list shows that the press found no button.
    ui.OnMouseDown(70, 255, IMouseMod{true});
    ui.OnMouseUp(70, 255, IMouseMod{true});
    EXPECT_TRUE(plugin.events.empty()); // an empty button cannot be hit
}

TEST(EditorLayout, ScreenScaleTwoKeepsLogicalSizesWithTheOneXBitmaps) {
    OpenEditor editor(2.f);
    IGraphics& ui = *editor.ui;
    EXPECT_EQ(ui.WindowWidth(), 2048);
    EXPECT_EQ(ui.WindowHeight(), 768);
    auto* folder = dynamic_cast<IBSwitchControl*>(ui.GetControlWithTag(1));
    auto* up = dynamic_cast<IBSwitchControl*>(ui.GetControlWithTag(13));
    EXPECT_EQ(folder->GetBitmap().GetScale(), 1);
    // The rectangle is the same as at screen scale 1; only the window grows to twice the size.
    EXPECT_EQ(folder->GetRECT(), rectOf(37, 250, 70, 70));
    EXPECT_EQ(up->GetRECT(), rectOf(55, 230, 32, 32));
    // Changing the screen scale later reloads the bitmaps and keeps the rectangles.
    ui.SetScreenScale(1.5f);
    // The strip holds two 70-pixel frames. The pointer was taken before the scale changed, so this
    // also relies on the controls being kept rather than rebuilt.
    EXPECT_EQ(folder->GetBitmap().W(), 140);
    EXPECT_EQ(folder->GetRECT(), rectOf(37, 250, 70, 70));
}
