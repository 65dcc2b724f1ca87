// The editor in a real window under Wine: value sequences from real mouse clicks (SendInput), the
// window's pixels read back against the PNGs at draw scales 1 and 2, and no repaint while idle.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "editor_reference_image.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/ImageDecode.h"
#include "support/editor_wine_desktop.h"
#include "support/open_editor_window.h"

#include <gtest/gtest.h>

#include <memory>

using namespace editor_desktop;

namespace {

using Events = std::vector<std::string>;

PixelImage decodeResource(const std::string& fileName) {
    std::wstring name;
    for (const char c : fileName)
        name += static_cast<wchar_t>(toupper(static_cast<unsigned char>(c)));
    HMODULE self = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(self, name.c_str(), L"PNG");
    if (!found) return {};
    const auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(self, found)));
    return DecodePng(data, SizeofResource(self, found));
}

struct EditorWindow : OpenEditorWindow {
    void SetUp() override { open(layoutEditor); }
    double value(int tag) const { return ui->GetControlWithTag(tag)->GetValue(); }
};

} // namespace

TEST_F(EditorWindow, OpensAsAChildOfTheHostWithTheModulesResources) {
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(GetParent(editorWindow()), host.hwnd());
    EXPECT_EQ(clientSize(editorWindow()).cx, 1024);
    EXPECT_EQ(clientSize(editorWindow()).cy, 384);
    EXPECT_EQ(ui->NControls(), 37);
    EXPECT_EQ(ui->GetControlWithTag(36)->GetRECT(), IRECT(935, 310, 967, 342));
    EXPECT_TRUE(ui->HasFont("Roboto-Regular"));
}

TEST_F(EditorWindow, RealClicksGiveTheButtonsValueSequences) {
    inputUntil(
        [] {
            click(72, 285);  // folder C
            click(951, 245); // previous-file B
        },
        [&] { return plugin.events.size() >= 8; });
    EXPECT_EQ(plugin.events, (Events{"begin 1", "edit 1=0", "edit 1=1", "end 1", "begin 24", "edit 24=1",
                                     "edit 24=0", "end 24"}));
    EXPECT_EQ(value(1), 1.0); // pressed until the plug-in's command resets it
    EXPECT_EQ(value(24), 0.0);

    // Pressed, dragged off the editor and released there: the release still reaches the button.
    plugin.events.clear();
    inputUntil(
        [] {
            moveTo(392, 285); // folder E
            leftDown();
        },
        [&] { return plugin.events.size() >= 2; });
    EXPECT_EQ(plugin.events, (Events{"begin 5", "edit 5=0"}));
    inputUntil(
        [] {
            moveTo(1500, 700);
            leftUp();
        },
        [&] { return plugin.events.size() >= 4; });
    EXPECT_EQ(plugin.events, (Events{"begin 5", "edit 5=0", "edit 5=1", "end 5"}));

    // A double-click on an arrow steps twice and leaves it at rest; a right-click asks for the menu.
    plugin.events.clear();
    inputUntil(
        [] {
            click(630, 330); // next-file G
            click(630, 330);
            rightClick(632, 285);
        },
        [&] { return plugin.events.size() >= 9; });
    EXPECT_EQ(plugin.events, (Events{"begin 32", "edit 32=1", "edit 32=0", "end 32", "begin 32", "edit 32=1",
                                     "edit 32=0", "end 32", "menu 8"}));
    EXPECT_EQ(value(32), 0.0);
    EXPECT_EQ(value(8), 0.0);
}

TEST_F(EditorWindow, WindowShowsTheFilesAtScaleOneAndTheSurfaceAtScaleTwo) {
    plugin.SetParameterValueFromHost(4, 1.0);  // folder D# pressed
    plugin.SetParameterValueFromHost(27, 1.0); // next-file D pressed
    ASSERT_TRUE(pumpUntilShown(win->BlitCount()));
    const PixelImage shown = readBack(editorWindow());
    ASSERT_EQ(shown.width, 1024);
    ASSERT_EQ(shown.height, 384);
    const PixelImage expected = editor_reference::composite(*ui, decodeResource);
    int mismatches = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 1024; ++x)
            if (!editor_reference::inResizerSquare(x, y, 1) &&
                !editor_reference::closeTo(shown.Row(y)[x], expected.Row(y)[x], 1))
                ++mismatches;
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(editor_reference::closeTo(shown.Row(10)[10], PremultipliedPixel(255, 35, 36, 37), 0));

    ui->Resize(1024, 384, 2.f);
    ASSERT_TRUE(pumpUntilShown(win->BlitCount()));
    const PixelImage doubled = readBack(editorWindow());
    ASSERT_EQ(doubled.width, 2048);
    ASSERT_EQ(doubled.height, 768);
    const PixelImage& surface = ui->GetSurface();
    mismatches = 0;
    for (size_t i = 0; i < doubled.pixels.size(); ++i)
        if (!editor_reference::closeTo(doubled.pixels[i], surface.pixels[i], 0)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    // The pressed D# key's darker face: its centre differs from the resting D key's.
    EXPECT_FALSE(editor_reference::closeTo(doubled.Row(2 * 285)[2 * 312], doubled.Row(2 * 285)[2 * 232], 8));
}

TEST_F(EditorWindow, IdleEditorDoesNotRepaintAndPicksUpChangedValuesOnItsTimer) {
    ASSERT_NO_FATAL_FAILURE(expectIdleFramesPaintNothing());
    const uint64_t paints = ui->PaintCount();
    const unsigned long long blits = win->BlitCount();

    plugin.GetParam(6)->Set(1.0); // as automation in process would, without telling the editor
    ASSERT_TRUE(pumpUntil([&] { return value(6) == 1.0 && win->BlitCount() > blits; }));
    EXPECT_EQ(ui->PaintCount(), paints + 1);
    EXPECT_EQ(win->BlitCount(), blits + 1);
    const PixelImage shown = readBack(editorWindow());
    EXPECT_TRUE(editor_reference::closeTo(shown.Row(285)[472], ui->GetSurface().Row(285)[472], 0));
}
