// The editor's buttons acting on the slots, clicked through the headless editor with a scripted
// file chooser in place of the dialog.
#include "editor/EditorLayout.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"
#include "platform/DirectoryListing.h"
#include "plugin/TessivarConfig.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

using testaudio::RenderRig;

namespace {

constexpr IMouseMod kLeft{true};
constexpr IMouseMod kRight{false, true};

// Centres of slot 3's buttons (D#).
constexpr float kFolderX = 312.f, kFolderY = 285.f;
constexpr float kArrowX = 311.f, kUpY = 246.f, kDownY = 326.f;

struct EditorRig : RenderRig {
    std::unique_ptr<IGraphics> ui;
    std::vector<WideString> chooserStarts;             // the path each chooser call started from
    std::function<std::optional<WideString>()> answer; // what the "user" does in the dialog

    EditorRig() {
        plugin.mChooseSampleFile = [this](IGraphics*, const WideString& start, SampleFileChosen done) {
            chooserStarts.push_back(start);
            done(answer ? answer() : std::nullopt);
        };
        ui.reset(plugin.mMakeGraphicsFunc());
        ui->OpenWindow(nullptr);
    }
    ~EditorRig() { IGraphics::Dispose(std::move(ui)); }

    void click(float x, float y, const IMouseMod& mod = kLeft) {
        ui->OnMouseDown(x, y, mod);
        ui->OnMouseUp(x, y, mod);
    }
    WideString writeFile(const std::string& name, double value, int frames = 64) {
        const auto file = folder / name;
        testaudio::writeValues(file, testaudio::Format::WavFloat, 1, std::vector<double>(frames, value));
        return platform::fromUtf8(file.string());
    }
    // What slot 3 plays on a note-on (0 when silent).
    double slot3Sound() {
        settle();
        midi(0, 0x90, 39);
        render(4);
        return at(6, 0);
    }
};

} // namespace

TEST(ButtonActions, FolderClickPicksAFileOnReleaseAndRestsTheButton) {
    EditorRig rig;
    const WideString before = rig.writeFile("before.wav", 0.25);
    const WideString picked = rig.writeFile("picked.wav", 0.5);
    rig.plugin.setSlotPath(3, before);
    rig.answer = [&] {
        // While the dialog is open the button shows its pressed frame.
        EXPECT_EQ(rig.ui->GetControlWithTag(kFirstFolderButton + 3)->GetValue(), 1.0);
        return std::optional<WideString>(picked);
    };

    rig.ui->OnMouseDown(kFolderX, kFolderY, kLeft);
    EXPECT_TRUE(rig.chooserStarts.empty());                  // nothing on the press
    rig.ui->OnMouseUp(kFolderX + 200, kFolderY + 50, kLeft); // released off the button
    ASSERT_EQ(rig.chooserStarts, std::vector<WideString>{before});
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), picked);
    EXPECT_EQ(rig.plugin.GetParam(kFirstFolderButton + 3)->Value(), 0.0);
    EXPECT_EQ(rig.ui->GetControlWithTag(kFirstFolderButton + 3)->GetValue(), 0.0);
    EXPECT_EQ(rig.slot3Sound(), 0.5);
}

TEST(ButtonActions, CancelReloadsTheCurrentFileAsItIsNow) {
    EditorRig rig;
    const WideString file = rig.writeFile("take.wav", 0.25);
    rig.plugin.setSlotPath(3, file);

    rig.answer = [&] { // edited on disk while the dialog is open
        rig.writeFile("take.wav", 0.75);
        return std::nullopt;
    };
    rig.click(kFolderX, kFolderY);
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), file);
    EXPECT_EQ(rig.slot3Sound(), 0.75);
    EXPECT_EQ(rig.plugin.GetParam(kFirstFolderButton + 3)->Value(), 0.0);

    rig.answer = [&] { // deleted meanwhile
        std::filesystem::remove(rig.folder / "take.wav");
        return std::nullopt;
    };
    rig.click(kFolderX, kFolderY);
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), file);
    EXPECT_EQ(rig.slot3Sound(), 0.0);
}

TEST(ButtonActions, EmptySlotCancelEndsWithNoSample) {
    EditorRig rig;
    rig.click(kFolderX, kFolderY);
    EXPECT_EQ(rig.chooserStarts, std::vector<WideString>{u""});
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), u"");
    EXPECT_EQ(rig.slot3Sound(), 0.0);
}

TEST(ButtonActions, ACancelledOuterChooserReloadsItsOwnSlotNotTheInnerPick) {
    EditorRig rig;
    const WideString slot3File = rig.writeFile("three.wav", 0.25);
    const WideString innerPick = rig.writeFile("inner.wav", 0.5);
    rig.plugin.setSlotPath(3, slot3File);
    int calls = 0;
    rig.answer = [&]() -> std::optional<WideString> {
        if (++calls == 1) {
            // The editor stays live: the user clicks slot 5's folder button and picks a file there.
            rig.click(kFolderX + 160, kFolderY);
            return std::nullopt; // then cancels slot 3's dialog
        }
        return innerPick;
    };
    rig.click(kFolderX, kFolderY);
    EXPECT_EQ(rig.plugin.noteSlot(5).path(), innerPick);
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), slot3File);
    EXPECT_EQ(rig.slot3Sound(), 0.25);
}

TEST(ButtonActions, EditorClosedWhileTheChooserIsOpenStillLoads) {
    EditorRig rig;
    const WideString picked = rig.writeFile("picked.wav", 0.5);
    rig.answer = [&] {
        IGraphics::Dispose(std::move(rig.ui)); // the host closes the editor
        return std::optional<WideString>(picked);
    };
    rig.click(kFolderX, kFolderY);
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), picked);
    EXPECT_EQ(rig.plugin.GetParam(kFirstFolderButton + 3)->Value(), 0.0); // not stuck pressed
    EXPECT_EQ(rig.slot3Sound(), 0.5);
}

TEST(ButtonActions, ArrowsStepThroughTheFolderOnPress) {
    EditorRig rig;
    for (const char* name : {"a.wav", "b.wav", "c.wav"})
        rig.writeFile(name, 0.25);
    // The listing order is the platform's (by name here): take it from the listing itself.
    std::vector<WideString> listing;
    const WideString folder = platform::fromUtf8(rig.folder.path().u8string());
    platform::listDirectory(folder, [&](const WideString& name) {
        if (name != u"." && name != u"..") listing.push_back(folder + u"/" + name);
        return true;
    });
    rig.plugin.setSlotPath(3, listing[1]);

    rig.settle();

    // The step is found on a loader thread.
    rig.ui->OnMouseDown(kArrowX, kDownY, kLeft);
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), listing[2]); // on the press
    rig.ui->OnMouseUp(kArrowX, kDownY, kLeft);
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), listing[2]); // the release changes nothing
    EXPECT_EQ(rig.plugin.GetParam(kFirstNextButton + 3)->Value(), 0.0);

    rig.click(kArrowX, kDownY); // at the end: stays
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), listing[2]);
    // Presses quicker than the loader add up: a double-click is one more press.
    rig.ui->OnMouseDown(kArrowX, kUpY, kLeft);
    rig.ui->OnMouseDblClick(kArrowX, kUpY, kLeft);
    rig.ui->OnMouseUp(kArrowX, kUpY, kLeft);
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), listing[0]);
    rig.click(kArrowX, kUpY); // at the start: stays, and reloads
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), listing[0]);
    EXPECT_NE(rig.slot3Sound(), 0.0);
}

TEST(ButtonActions, ArrowOnAnEmptySlotDropsItsSample) {
    EditorRig rig;
    rig.plugin.setSlotPath(3, rig.writeFile("a.wav", 0.25));
    rig.plugin.noteSlot(3).requestLoad(u""); // the path is gone, its load not yet run
    rig.click(kArrowX, kUpY);
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), u"");
    EXPECT_EQ(rig.slot3Sound(), 0.0);
}

TEST(ButtonActions, OnlyEditorChangesOfButtonsRunCommands) {
    EditorRig rig;
    const WideString file = rig.writeFile("a.wav", 0.25);
    rig.plugin.setSlotPath(3, file);
    rig.click(kFolderX, kFolderY, kRight); // right-click: no value change, no command
    rig.click(kArrowX, kUpY, kRight);
    for (EParamSource source : {kHost, kPresetRecall, kReset, kDelegate})
        for (int idx : {kFirstFolderButton + 3, kFirstPreviousButton + 3, kFirstNextButton + 3}) {
            rig.plugin.GetParam(idx)->Set(1.0);
            rig.plugin.OnParamChangeUI(idx, source);
        }
    rig.plugin.SendParameterValueFromUI(kGain, 0.3);
    EXPECT_TRUE(rig.chooserStarts.empty());
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), file);
}
