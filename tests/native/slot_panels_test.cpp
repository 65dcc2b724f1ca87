// The slot panels over the headless editor: each state's look at draw scales 1 and 2, an ellipsised name,
// the controls and their routing untouched, repaints only for what changed, files dropped on a column,
// and the tooltips.
#include "editor/EditorLayout.h"
#include "editor/SlotPanels.h"
#include "editor/StepHearingSwitch.h"
#include "editor/UserSettings.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphics.h"
#include "slot_panels_checks.h"
#include "slot_panels_scene.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

using namespace slot_panels_scene;
using namespace slot_panels_checks;

namespace {

struct PanelsEditor : ::testing::Test {
    Scene scene;
    RecordingPlugin plugin;
    std::unique_ptr<IGraphics> ui;
    SlotPanels::Clock::time_point now = SlotPanels::Clock::now();

    PanelsEditor() {
        plugin.mLayoutFunc = [this](IGraphics* g) {
            layoutEditor(g);
            g->AttachOverlay(std::make_unique<SlotPanels>(*g, scene, [this] { return now; }));
        };
        ui.reset(createEditorGraphics(plugin));
        ui->OpenWindow(nullptr);
    }
    // One tick of the frame timer: what it repaints.
    std::vector<PixelRect> frame() {
        ui->OnFrame();
        ui->PaintDirty();
        return ui->LastPaintedAreas();
    }
    static PixelRect covering(int slot, float scale) {
        const IRECT r = SlotPanels::PanelRect(slot);
        return {static_cast<int>(std::floor(r.L * scale)), static_cast<int>(std::floor(r.T * scale)),
                static_cast<int>(std::ceil(r.R * scale)), static_cast<int>(std::ceil(r.B * scale))};
    }
};

} // namespace

TEST_F(PanelsEditor, EachStateLooksItsOwnAtEveryScale) {
    for (const float scale : {1.f, 1.5f, 2.f}) {
        ui->Resize(kEditorWidth, kEditorHeight, scale);
        ui->PaintAll();
        expectSceneLooks(ui->GetSurface(), scale);
    }
}

TEST_F(PanelsEditor, ALongNameIsCutWithAnEllipsisAndDrawnAtTheScale) {
    ASSERT_NE(ui->GetFont("Roboto-Regular"), nullptr);
    for (const float scale : {1.f, 1.5f, 2.f}) {
        ui->Resize(kEditorWidth, kEditorHeight, scale);
        ui->PaintAll();
        expectEllipsisedName(ui->GetSurface(), *ui->GetFont("Roboto-Regular"), scale);
    }
}

TEST_F(PanelsEditor, TheControlsAndTheirRoutingStayAsTheyAre) {
    // Background, folder buttons, then each column's arrows: the list as the layout makes it.
    ASSERT_EQ(ui->NControls(), 37);
    EXPECT_EQ(ui->GetControl(0)->GetTag(), kNoTag);
    for (int slot = 0; slot < 12; ++slot) {
        EXPECT_EQ(ui->GetControl(1 + slot)->GetTag(), 1 + slot);
        EXPECT_EQ(ui->GetControl(13 + 2 * slot)->GetTag(), 13 + slot);
        EXPECT_EQ(ui->GetControl(14 + 2 * slot)->GetTag(), 25 + slot);
    }
    // A panel takes no press: what lies under it is the background, as before.
    for (int slot = 0; slot < 12; ++slot) {
        const IRECT r = SlotPanels::PanelRect(slot);
        EXPECT_EQ(ui->GetMouseControl((r.L + r.R) / 2, (r.T + r.B) / 2), ui->GetControl(0));
    }
    EXPECT_EQ(ui->GetMouseControl(70, 255), ui->GetControlWithTag(13));
    EXPECT_EQ(ui->GetMouseControl(1020, 380), static_cast<IControl*>(ui->GetCornerResizer()));
    // The buttons look as they did: outside the band of the panels and the switch above them the picture
    // has no new pixel.
    RecordingPlugin bare;
    bare.mLayoutFunc = layoutEditor;
    std::unique_ptr<IGraphics> without(createEditorGraphics(bare));
    without->OpenWindow(nullptr);
    ui->PaintAll();
    const PixelImage& with = ui->GetSurface();
    int differing = 0;
    for (int y = 0; y < 384; ++y)
        for (int x = 0; x < 1024; ++x)
            if (with.Row(y)[x] != without->GetSurface().Row(y)[x] && !(y >= 100 && y < 210) &&
                !StepHearingSwitch::kRect.Contains(static_cast<float>(x), static_cast<float>(y)))
                ++differing;
    EXPECT_EQ(differing, 0);
}

TEST_F(PanelsEditor, NothingChangingRepaintsNothingAndAPlayingSlotOnlyItsPanel) {
    ui->PaintAll();
    const uint64_t paints = ui->PaintCount();
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(frame().empty());
    // Notes on slots without a file in memory play nothing, and show nothing.
    for (const int slot : {kEmpty, kMissing, kLoading})
        scene.play(slot, 0);
    EXPECT_TRUE(frame().empty());
    EXPECT_EQ(ui->PaintCount(), paints);

    // The playhead moving by less than a pixel repaints nothing; by a pixel, the panel alone.
    scene.at(kPlaying).playPosition = kFrames / 2 + 1;
    scene.at(kPlaying).showPlayhead();
    EXPECT_TRUE(frame().empty());
    scene.at(kPlaying).playPosition = kFrames * 3 / 4;
    scene.at(kPlaying).showPlayhead();
    EXPECT_EQ(frame(), (std::vector<PixelRect>{covering(kPlaying, 1.f)}));
    // Two slots far apart repaint as two areas, not the band between them.
    scene.play(kLoaded, 100);
    scene.at(kPlaying).playPosition = kFrames - 1;
    scene.at(kPlaying).showPlayhead();
    EXPECT_EQ(frame(), (std::vector<PixelRect>{covering(kLoaded, 1.f), covering(kPlaying, 1.f)}));
    // At the end the playhead goes and the light with it; then all is still again.
    scene.at(kPlaying).playPosition = kFrames;
    scene.at(kPlaying).showPlayhead();
    EXPECT_EQ(frame(), (std::vector<PixelRect>{covering(kPlaying, 1.f)}));
    EXPECT_TRUE(lookAt(ui->GetSurface(), kPlaying, 1.f).playhead.empty());
    EXPECT_EQ(lookAt(ui->GetSurface(), kPlaying, 1.f).edge, lookAt(ui->GetSurface(), kLoadedMono, 1.f).edge);
    scene.at(kLoaded).playPosition = kFrames;
    scene.at(kLoaded).showPlayhead();
    frame();
    EXPECT_TRUE(frame().empty());
}

TEST_F(PanelsEditor, ANoteOnAFileTooShortToSeePlayingStillLightsThePanelAMoment) {
    ui->PaintAll();
    const uint32_t resting = lookAt(ui->GetSurface(), kLoaded, 1.f).edge;
    scene.play(kLoaded, kFrames); // started and over within one block
    EXPECT_EQ(frame(), (std::vector<PixelRect>{covering(kLoaded, 1.f)}));
    EXPECT_NE(lookAt(ui->GetSurface(), kLoaded, 1.f).edge, resting);
    now += SlotPanels::kShortestLight / 2;
    EXPECT_TRUE(frame().empty());
    now += SlotPanels::kShortestLight;
    EXPECT_EQ(frame(), (std::vector<PixelRect>{covering(kLoaded, 1.f)}));
    EXPECT_EQ(lookAt(ui->GetSurface(), kLoaded, 1.f).edge, resting);
}

TEST_F(PanelsEditor, ASlotThatChangesRepaintsItsPanelWithTheNewState) {
    ui->PaintAll();
    scene.load(kEmpty, scene.write("clap.wav", 2, 44100, 0.2));
    EXPECT_EQ(frame(), (std::vector<PixelRect>{covering(kEmpty, 1.f)}));
    EXPECT_GT(lookAt(ui->GetSurface(), kEmpty, 1.f).waveform, 100);
    // The host's rate changes to the file's: the mark goes.
    scene.rate = 48000;
    const std::vector<PixelRect> repainted = frame();
    EXPECT_EQ(lookAt(ui->GetSurface(), kOtherRate, 1.f).mark, 0);
    EXPECT_TRUE(std::find(repainted.begin(), repainted.end(), covering(kOtherRate, 1.f)) != repainted.end());
}

TEST_F(PanelsEditor, FilesDroppedOnAColumnFillItsSlotAndTheNextOnes) {
    ui->PaintAll();
    const std::vector<WideString> three = {u"C:\\kit\\a.wav", u"C:\\kit\\b.wav", u"C:\\kit\\c.wav"};
    // Over column D (its panel, its buttons or the gap beside it): D, D# and E are highlighted.
    for (const float y : {150.f, 285.f, 20.f}) {
        EXPECT_TRUE(ui->OnDragOver(265, y, three));
        frame();
        for (int slot = 0; slot < 12; ++slot)
            EXPECT_EQ(lookAt(ui->GetSurface(), slot, 1.f).edge == lookAt(ui->GetSurface(), 2, 1.f).edge,
                      slot >= 2 && slot <= 4)
                << slot;
    }
    EXPECT_FALSE(ui->OnDragOver(20, 150, three)) << "left of the first column";
    EXPECT_FALSE(ui->OnDragOver(1000, 150, three)) << "right of the last column";
    ui->OnDragLeave();
    frame();
    expectSceneLooks(ui->GetSurface(), 1.f);

    EXPECT_TRUE(ui->OnDrop(232, 300, three));
    EXPECT_EQ(scene.paths,
              (std::vector<std::pair<int, WideString>>{{2, three[0]}, {3, three[1]}, {4, three[2]}}));
    // Near the end of the row the files beyond the last slot are left out.
    scene.paths.clear();
    EXPECT_TRUE(ui->OnDrop(955, 150, three));
    EXPECT_EQ(scene.paths, (std::vector<std::pair<int, WideString>>{{11, three[0]}}));
    scene.paths.clear();
    EXPECT_FALSE(ui->OnDrop(10, 150, three));
    EXPECT_FALSE(ui->OnDrop(500, 150, {}));
    EXPECT_TRUE(scene.paths.empty());
}

TEST_F(PanelsEditor, HoveringAPanelTellsItsFullPathAndWhatIsWrong) {
    const auto tooltip = [&](int slot) {
        const IRECT r = SlotPanels::PanelRect(slot);
        return platform::toUtf8(ui->GetTooltip(r.L + 10, r.T + 50));
    };
    const std::string folder = scene.folder.path();
    // 4410 frames of 32-bit floats, as 32-bit floats in memory: 34.5 KB for the two channels.
    const std::string facts = "\r\n0.100 s, 44100 Hz, stereo, 32-bit float: 34.5 KB in memory";
    EXPECT_EQ(tooltip(kLoaded), scene.folder.file("snare.wav") + facts);
    EXPECT_EQ(tooltip(kLongName), scene.folder.file(kLongFileName) + facts);
    EXPECT_EQ(tooltip(kMissing), scene.folder.file("gone.wav") +
                                     "\r\nThe file is missing: the slot is silent. Click to locate it.");
    EXPECT_EQ(tooltip(kUnreadable),
              scene.folder.file("notes.wav") + "\r\nThe file cannot be read or decoded: the slot is silent.");
    EXPECT_EQ(tooltip(kLoading), scene.folder.file("kick 01.wav") + "\r\nLoading\u2026");
    EXPECT_EQ(tooltip(kOtherRate),
              scene.folder.file("hat 48k.wav") +
                  "\r\n0.092 s, 48000 Hz, stereo, 32-bit float: 34.5 KB in memory"
                  "\r\nRecorded at 48000 Hz, played at the host's 44100 Hz: it plays at the "
                  "wrong pitch and speed.");
    EXPECT_EQ(tooltip(kEmpty), "No file: drop one here, or press the key below to pick one.");
    EXPECT_EQ(tooltip(kLoadedMono),
              scene.folder.file("tom.wav") + "\r\n0.100 s, 44100 Hz, mono, 32-bit float: 17.2 KB in memory");
    // The same file in a second slot: one copy in memory, which both tooltips tell.
    scene.load(kEmpty, Scene::wide(scene.folder.file("snare.wav")));
    frame();
    EXPECT_EQ(tooltip(kLoaded), scene.folder.file("snare.wav") + facts + ", one copy shared by 2 slots");
    EXPECT_EQ(tooltip(kEmpty), scene.folder.file("snare.wav") + facts + ", one copy shared by 2 slots");
    EXPECT_TRUE(ui->GetTooltip(500, 50).empty());  // the title
    EXPECT_TRUE(ui->GetTooltip(72, 285).empty());  // a button
    EXPECT_TRUE(ui->GetTooltip(110, 150).empty()); // between two panels
}

// The editor's frames read the slots while the audio thread plays them and the loader threads replace
// their files (under ThreadSanitizer, a race here fails the run).
TEST(PanelsOverThePlugin, FollowTheSlotsWhileTheyPlayAndReload) {
    testaudio::RenderRig rig;
    std::vector<WideString> paths;
    for (int slot = 0; slot < 4; ++slot)
        paths.push_back(rig.loadSlot(slot, 2, testaudio::RenderRig::ramp(2, 3000 + 500 * slot, slot)));
    std::unique_ptr<IGraphics> ui(createEditorGraphics(rig.plugin));
    ui->OpenWindow(nullptr);
    ASSERT_NE(ui->GetOverlay(), nullptr);

    std::atomic<bool> stop{false};
    std::thread audio([&] {
        for (int block = 0; !stop; ++block) {
            if (block % 7 == 0) rig.midi(0, 0x90, static_cast<uint8_t>(36 + block % 4));
            rig.render(256);
        }
    });
    for (int i = 0; i < 200; ++i) {
        if (i % 10 == 0)
            rig.plugin.setSlotPath(static_cast<uint8_t>(i / 10 % 4),
                                   paths[static_cast<size_t>(i / 10 + 1) % 4]);
        ui->OnFrame();
        ui->PaintDirty();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    stop = true;
    audio.join();
    rig.settle();
    ui->OnFrame();
    ui->PaintDirty();
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_GT(slot_panels_checks::lookAt(ui->GetSurface(), slot, 1.f).waveform, 100) << slot;
}

// A right press on a panel offers the slot's own items by what it holds, at the press in the view's
// pixels; a right press elsewhere offers none and turns nothing over, and the left button still plays.
// Each item does its job for its slot.
TEST_F(PanelsEditor, ARightPressOnAPanelOffersItsSlotsItemsAndEachDoesItsJob) {
    constexpr int kMissingFolder = 9;
    scene.load(kMissingFolder, Scene::wide(scene.folder.file("gone/x.wav")));
    using Item = SlotMenuItem;
    const struct {
        int slot;
        std::vector<Item> items;
    } cases[] = {
        {kEmpty, {}},
        {kLoading, {Item::kShowInFolder, Item::kClearSlot}},
        {kLoaded, {Item::kShowInFolder, Item::kClearSlot}},
        {kMissing, {Item::kLocateFile, Item::kShowInFolder, Item::kClearSlot}},
        {kUnreadable, {Item::kShowInFolder, Item::kClearSlot}},
        {kMissingFolder, {Item::kLocateFile, Item::kClearSlot}},
    };
    ui->Resize(kEditorWidth, kEditorHeight, 2.f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slot);
        const IRECT r = SlotPanels::PanelRect(c.slot);
        scene.menus.clear();
        ui->OnMouseDown(r.L + 3, r.T + 4, IMouseMod{false, true});
        ASSERT_EQ(scene.menus.size(), 1u);
        EXPECT_EQ(scene.menus[0].slot, c.slot);
        EXPECT_EQ(scene.menus[0].items, c.items);
        EXPECT_EQ(std::make_pair(scene.menus[0].x, scene.menus[0].y),
                  std::make_pair(2 * (r.L + 3), 2 * (r.T + 4)));
    }
    scene.menus.clear();
    const bool switchWasOn = user_settings::current().hearSteps;
    ui->OnMouseDown(StepHearingSwitch::kRect.L + 5, StepHearingSwitch::kRect.T + 5, IMouseMod{false, true});
    EXPECT_TRUE(scene.menus.empty());
    EXPECT_EQ(user_settings::current().hearSteps, switchWasOn);
    const IRECT loaded = SlotPanels::PanelRect(kLoaded);
    ui->OnMouseDown(loaded.L + 3, loaded.T + 4, IMouseMod{true});
    EXPECT_EQ(scene.auditions, std::vector<int>{kLoaded});
    EXPECT_TRUE(scene.menus.empty());

    EXPECT_EQ(slotMenuItemTitle(Item::kLocateFile), std::string("Locate File\u2026"));
    EXPECT_EQ(slotMenuItemTitle(Item::kShowInFolder), std::string("Show in Folder"));
    EXPECT_EQ(slotMenuItemTitle(Item::kClearSlot), std::string("Clear Slot"));
    runSlotMenuItem(scene, kMissing, Item::kLocateFile);
    runSlotMenuItem(scene, kLoaded, Item::kShowInFolder);
    runSlotMenuItem(scene, kUnreadable, Item::kClearSlot);
    EXPECT_EQ(scene.locates, std::vector<int>{kMissing});
    EXPECT_EQ(scene.shownInFolder, std::vector<int>{kLoaded});
    EXPECT_EQ(scene.paths, (std::vector<std::pair<int, WideString>>{{kUnreadable, WideString()}}));
}

TEST_F(PanelsEditor, AClickOnAMissingFilesPanelAsksWhereItWentAndPlaysNothing) {
    constexpr IMouseMod kLeft{true};
    const auto centre = [](int slot) {
        const IRECT r = SlotPanels::PanelRect(slot);
        return std::pair<float, float>{(r.L + r.R) / 2, (r.T + r.B) / 2};
    };
    const struct {
        const char* what;
        int pressed, released;
        std::vector<int> locates, auditions;
        IMouseMod button = kLeft;
    } cases[] = {
        {"a click on the missing file's panel", kMissing, kMissing, {kMissing}, {}},
        {"pressed there and released on another panel", kMissing, kLoaded, {}, {}},
        {"pressed on another panel and released there", kLoaded, kMissing, {}, {kLoaded}},
        {"a file that cannot be read", kUnreadable, kUnreadable, {}, {}},
        {"a right click on it: only its menu", kMissing, kMissing, {}, {}, IMouseMod{false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scene.locates.clear();
        scene.auditions.clear();
        ui->OnMouseDown(centre(c.pressed).first, centre(c.pressed).second, c.button);
        ui->OnMouseUp(centre(c.released).first, centre(c.released).second, c.button);
        EXPECT_EQ(scene.locates, c.locates);
        EXPECT_EQ(scene.auditions, c.auditions);
    }
    // Dragged off the editor altogether, and released outside the panel's column.
    scene.locates.clear();
    ui->OnMouseDown(centre(kMissing).first, centre(kMissing).second, kLeft);
    ui->OnMouseUp(-20.f, 500.f, kLeft);
    EXPECT_TRUE(scene.locates.empty());
}
