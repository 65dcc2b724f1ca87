// Hearing slots from the editor: a click on a panel plays its file from the next block, as its note
// would; a file an arrow steps to plays once it is in, as the user's setting says; the setting is kept in
// the user's settings folder (here a folder of the test's). And what a folder dropped on the editor brings.
#include "editor/FolderAudioFiles.h"
#include "editor/SlotMenu.h"
#include "editor/SlotPanels.h"
#include "editor/StepHearingSwitch.h"
#include "editor/UserSettings.h"
#include "framework/graphics/DraggedFiles.h"
#include "framework/graphics/IGraphics.h"
#include "platform/DirectoryListing.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

using testaudio::RenderRig;

namespace {

constexpr IMouseMod kLeft{true};
constexpr int kBlock = 64;

// The user's settings folder is `folder` for as long as this lives.
class SettingsFolder {
  public:
    explicit SettingsFolder(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) mOld = old;
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        mFile = folder / "tessivar" / "settings.ini";
    }
    ~SettingsFolder() {
        if (mOld)
            setenv("XDG_CONFIG_HOME", mOld->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        user_settings::load();
    }
    const std::filesystem::path& file() const { return mFile; }
    std::string contents() const {
        std::ifstream in(mFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::optional<std::string> mOld;
    std::filesystem::path mFile;
};

// The plug-in with its editor open, headless; slot k's file is a ramp of its own.
struct HearingRig : RenderRig {
    testaudio::TempFolder settingsFolder{"settings"};
    SettingsFolder settings{settingsFolder.path()};
    std::unique_ptr<IGraphics> ui;

    HearingRig() { open(); }
    ~HearingRig() { IGraphics::Dispose(std::move(ui)); }
    void open() {
        if (ui) IGraphics::Dispose(std::move(ui));
        ui.reset(plugin.mMakeGraphicsFunc());
        ui->OpenWindow(nullptr);
    }
    void clickPanel(int slot) {
        const IRECT r = SlotPanels::PanelRect(slot);
        ui->OnMouseDown((r.L + r.R) / 2, (r.T + r.B) / 2, kLeft);
        ui->OnMouseUp((r.L + r.R) / 2, (r.T + r.B) / 2, kLeft);
    }
    void clickSwitch() {
        const IRECT& r = StepHearingSwitch::kRect;
        ui->OnMouseDown(r.L + 5, (r.T + r.B) / 2, kLeft);
        ui->OnMouseUp(r.L + 5, (r.T + r.B) / 2, kLeft);
    }
    // Bus `slot` of the next block, left then right, frame by frame.
    std::vector<double> nextBlock(int slot) {
        render(kBlock);
        std::vector<double> heard;
        for (int f = 0; f < kBlock; ++f)
            for (int c = 0; c < 2; ++c)
                heard.push_back(at(2 * slot + c, f));
        return heard;
    }
    // What bus `slot` carries of `values` (stereo, interleaved) from frame `from` of a block on.
    static std::vector<double> expected(const std::vector<double>& values, int from = 0) {
        std::vector<double> sound(2 * kBlock, 0.0);
        for (int f = from; f < kBlock; ++f)
            for (int c = 0; c < 2; ++c)
                sound[static_cast<size_t>(2 * f + c)] = values[static_cast<size_t>(2 * (f - from) + c)];
        return sound;
    }
};

} // namespace

TEST(PanelClicks, PlayTheSlotsFileFromTheNextBlocksFirstFrameAsItsNoteDoes) {
    HearingRig rig;
    const std::vector<double> file = RenderRig::ramp(2, 3 * kBlock, 3);
    rig.loadSlot(3, 2, file);
    rig.plugin.setSlotPath(5, platform::fromUtf8((rig.folder / "gone.wav").string())); // missing
    rig.settle();
    const std::vector<double> silence(2 * kBlock, 0.0);

    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<double> heard; // bus 3 of the next block
    } cases[] = {
        {"a click", [&] { rig.clickPanel(3); }, HearingRig::expected(file)},
        {"two clicks in one block start it once", [&] { rig.clickPanel(3), rig.clickPanel(3); },
         HearingRig::expected(file)},
        {"the next note cuts it",
         [&] {
             rig.clickPanel(3);
             rig.midi(10, 0x90, 39);
         },
         [&] {
             std::vector<double> sound = HearingRig::expected(file, 10);
             for (int i = 0; i < 20; ++i)
                 sound[static_cast<size_t>(i)] = file[static_cast<size_t>(i)];
             return sound;
         }()},
        {"a click while processing was off is dropped when it starts",
         [&] {
             rig.clickPanel(3);
             rig.plugin.BringToRest();
         },
         silence},
        {"an empty slot's panel", [&] { rig.clickPanel(0); }, silence},
        {"a missing file's panel", [&] { rig.clickPanel(5); }, silence},
        {"the gap between two panels",
         [&] {
             rig.ui->OnMouseDown(270, 150, kLeft);
             rig.ui->OnMouseUp(270, 150, kLeft);
         },
         silence},
    };
    // The ramp's values are exact in floats, so a 32-bit host hears the same.
    for (bool inFloats : {false, true}) {
        rig.inFloats = inFloats;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (inFloats ? ", 32-bit host" : ", 64-bit host"));
            rig.plugin.BringToRest();
            rig.render(kBlock);
            c.act();
            EXPECT_EQ(rig.nextBlock(3), c.heard);
            for (int slot : {0, 5})
                EXPECT_EQ(rig.nextBlock(slot), silence) << slot;
        }
    }
    // Nothing for the host: no parameter moved, no edit begun.
    for (int i = 0; i < rig.plugin.NParams(); ++i)
        EXPECT_EQ(rig.plugin.GetParam(i)->Value(), i == 0 ? 85.0 : 0.0) << i;
    EXPECT_EQ(rig.ui->GetCapturedControl(), nullptr);
}

TEST(StepHearing, TheSteppedFilePlaysFromItsAdoptionBlockWhileTheSwitchIsOnAndTheSettingIsKept) {
    HearingRig rig;
    std::vector<std::vector<double>> files;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        files.push_back(RenderRig::ramp(2, 2 * kBlock, static_cast<int>(files.size()) + 1));
        testaudio::writeValues(rig.folder / name, testaudio::Format::WavFloat, 2, files.back());
    }
    const auto path = [&](const char* name) { return platform::fromUtf8((rig.folder / name).string()); };
    rig.plugin.setSlotPath(3, path("a.wav"));
    rig.settle();
    rig.render(kBlock);
    const std::vector<double> silence(2 * kBlock, 0.0);
    const auto step = [&](StepDirection direction) {
        rig.plugin.stepSlot(3, direction);
        rig.settle();
    };

    EXPECT_TRUE(user_settings::current().hearSteps) << "on without a settings file";
    step(StepDirection::Next);
    EXPECT_EQ(rig.nextBlock(3), HearingRig::expected(files[1])) << "heard on";
    EXPECT_EQ(rig.nextBlock(3),
              HearingRig::expected(std::vector<double>(files[1].begin() + 2 * kBlock, files[1].end())))
        << "and played on";
    // A step that arrives while processing is off is not heard later.
    step(StepDirection::Next);
    rig.plugin.BringToRest();
    EXPECT_EQ(rig.nextBlock(3), silence);

    rig.clickSwitch();
    EXPECT_FALSE(user_settings::current().hearSteps);
    EXPECT_EQ(parseUserSettings(rig.settings.contents()), UserSettings{false});
    step(StepDirection::Previous);
    EXPECT_EQ(rig.plugin.noteSlot(3).path(), path("b.wav"));
    EXPECT_EQ(rig.nextBlock(3), silence) << "silent off";

    // Kept in the file, which every editor that opens reads again (one in another program too).
    rig.clickSwitch();
    EXPECT_EQ(parseUserSettings(rig.settings.contents()), UserSettings{true});
    std::ofstream(rig.settings.file()) << formatUserSettings(UserSettings{false});
    rig.open();
    EXPECT_FALSE(user_settings::current().hearSteps);
    step(StepDirection::Next);
    EXPECT_EQ(rig.nextBlock(3), silence);
}

TEST(StepHearing, TheSwitchShowsTheSettingAndFollowsAChangeMadeInAnotherEditor) {
    HearingRig rig;
    const auto switchPixels = [&] {
        rig.ui->OnFrame();
        rig.ui->PaintDirty();
        const PixelImage& surface = rig.ui->GetSurface();
        std::vector<uint32_t> pixels;
        const IRECT& r = StepHearingSwitch::kRect;
        for (int y = static_cast<int>(r.T); y < static_cast<int>(r.B); ++y)
            for (int x = static_cast<int>(r.L); x < static_cast<int>(r.R); ++x)
                pixels.push_back(surface.Row(y)[x]);
        return pixels;
    };
    const std::vector<uint32_t> on = switchPixels();
    EXPECT_FALSE(rig.ui->IsDirty());
    user_settings::change(UserSettings{false});
    EXPECT_TRUE((rig.ui->OnFrame(), rig.ui->IsDirty()));
    const std::vector<uint32_t> off = switchPixels();
    EXPECT_NE(on, off);
    EXPECT_EQ(rig.ui->LastPaintedAreas(), (std::vector<PixelRect>{{37, 62, 167, 78}}));
    rig.clickSwitch();
    EXPECT_EQ(switchPixels(), on);
    EXPECT_NE(platform::toUtf8(rig.ui->GetTooltip(40, 70)).find("Hear steps is on"), std::string::npos);
}

TEST(UserSettingsFile, WhatCannotBeReadGivesTheDefaults) {
    struct Case {
        const char* what;
        std::optional<std::string> contents; // none: no file
        bool hearSteps;
    } cases[] = {
        {"no file", std::nullopt, true},
        {"as written", formatUserSettings(UserSettings{false}), false},
        {"spaces, CR LF and a setting of a later version", "  other = 3\r\nhear-steps=off  \r\n", false},
        {"the last one counts", "hear-steps = off\nhear-steps = on\n", true},
        {"an unknown value", "hear-steps = maybe\n", true},
        {"garbage", std::string("\0\xff\xfe=\n==off\x01", 11), true},
        {"empty", "", true},
        {"longer than any of ours", std::string(100000, 'x') + "\nhear-steps = off\n", true},
    };
    testaudio::TempFolder folder("settings");
    SettingsFolder settings(folder.path());
    std::filesystem::create_directories(settings.file().parent_path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        user_settings::change(UserSettings{!c.hearSteps}); // what the read must replace
        std::filesystem::remove(settings.file());
        if (c.contents) std::ofstream(settings.file(), std::ios::binary) << *c.contents;
        user_settings::load();
        EXPECT_EQ(user_settings::current().hearSteps, c.hearSteps);
    }
    // A folder where the file should be: read as none, and written over by nothing.
    std::filesystem::remove(settings.file());
    std::filesystem::create_directory(settings.file());
    user_settings::load();
    EXPECT_TRUE(user_settings::current().hearSteps);
    EXPECT_FALSE(user_settings::change(UserSettings{false}));
    EXPECT_FALSE(user_settings::current().hearSteps) << "it holds for the session";
    EXPECT_TRUE(std::filesystem::is_directory(settings.file()));
    // A settings folder that does not exist yet is made; no temporary file is left beside the file.
    std::filesystem::remove_all(folder.path() / "tessivar");
    EXPECT_TRUE(user_settings::change(UserSettings{false}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path() / "tessivar"),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(FolderDrop, AFolderBringsItsAudioFilesInTheArrowsOrderAsManyAsTheSlotsTake) {
    testaudio::TempFolder folder("drop");
    for (const char* name : {"b.wav", "A.FLAC", "notes.txt", "c.Aiff", "wav", ".wav", "d.wav.bak"})
        std::ofstream(folder / name) << "x";
    std::filesystem::create_directory(folder / "sub");
    std::filesystem::create_directory(folder / "folder.wav");
    const WideString path = platform::fromUtf8(folder.path().string());
    // The arrows' order is the listing's.
    std::vector<WideString> expected;
    platform::listDirectory(path, [&](const WideString& name) {
        if (hasAudioFileExtension(name) && name != u"folder.wav") expected.push_back(path + u"/" + name);
        return true;
    });
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_EQ(audioFilesOfFolder(path, 12), expected);
    EXPECT_EQ(audioFilesOfFolder(path + u"/", 12), expected);
    EXPECT_EQ(audioFilesOfFolder(path, 2), std::vector<WideString>(expected.begin(), expected.begin() + 2));
    EXPECT_TRUE(audioFilesOfFolder(path + u"/sub", 12).empty());
    EXPECT_TRUE(audioFilesOfFolder(path + u"/none", 12).empty());
    for (const char* name : {"x.wav", "x.WAV", "x.Flac", "a.b.ogg", "x.opus", "x.w64"})
        EXPECT_TRUE(hasAudioFileExtension(platform::fromUtf8(name))) << name;
    for (const char* name : {"x.txt", "x.wa", "x.wavx", "wav", "x.", "x.raw"})
        EXPECT_FALSE(hasAudioFileExtension(platform::fromUtf8(name))) << name;
}

// Which names of a drag a drop uses, as both systems' drop targets ask: a folder stands for its files, and
// only what a drop at the pointer uses is looked at.
TEST(FolderDrop, ADragTakesTheFirstFilesAFolderIncludedAndLooksAtNoMore) {
    using Kind = DraggedFiles::Kind;
    const std::map<WideString, Kind> kinds{{u"a", Kind::kFile},
                                           {u"kit", Kind::kFolder},
                                           {u"none", Kind::kFolder},
                                           {u"x", Kind::kNeither},
                                           {u"b", Kind::kFile}};
    const std::map<WideString, std::vector<WideString>> folders{{u"kit", {u"k1", u"k2", u"k3"}},
                                                                {u"none", {}}};
    struct Case {
        std::vector<WideString> names;
        size_t capacity;
        std::vector<WideString> taken;
        size_t examined; // names looked at
    } cases[] = {
        {{u"kit"}, 12, {u"k1", u"k2", u"k3"}, 1},
        {{u"kit"}, 2, {u"k1", u"k2"}, 1},
        {{u"a", u"kit", u"b"}, 12, {u"a", u"k1", u"k2", u"k3", u"b"}, 3},
        {{u"a", u"kit", u"b"}, 3, {u"a", u"k1", u"k2"}, 2},
        {{u"none"}, 12, {}, 1},          // a folder without audio files
        {{u"a", u"none"}, 12, {}, 2},    // ... among those used
        {{u"a", u"none"}, 1, {u"a"}, 1}, // ... beyond them
        {{u"kit", u"x", u"b"}, 12, {}, 2},
        {{u"kit", u"x", u"b"}, 3, {u"k1", u"k2", u"k3"}, 1},
        {{u"a"}, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::toUtf8(c.names[0]) + " .. " + std::to_string(c.capacity));
        DraggedFiles dragged;
        dragged.Begin(c.names);
        size_t examined = 0;
        const auto examine = [&](const WideString& name) {
            ++examined;
            return kinds.at(name);
        };
        const auto list = [&](const WideString& folder) { return folders.at(folder); };
        EXPECT_EQ(dragged.First(c.capacity, examine, list), c.taken);
        EXPECT_EQ(examined, c.examined);
        // Asked again (the pointer moved), nothing is looked at twice.
        EXPECT_EQ(dragged.First(c.capacity, examine, list), c.taken);
        EXPECT_EQ(examined, c.examined);
    }
}

// "Clear Slot" on the plug-in: a slot that is playing is silent from the first block after its nothing is
// handed over, and the state saves it as a new instance does.
TEST(SlotMenuOfThePlugin, ClearSlotSilencesAPlayingSlotAndSavesItEmpty) {
    RenderRig rig;
    rig.loadSlot(3, 2, RenderRig::ramp(2, 4 * kBlock, 3));
    rig.midi(0, 0x90, 39);
    rig.render(kBlock);
    EXPECT_NE(rig.at(6, kBlock - 1), 0.0) << "it plays";
    runSlotMenuItem(rig.plugin, 3, SlotMenuItem::kClearSlot);
    rig.settle();
    rig.render(kBlock);
    for (int f = 0; f < kBlock; ++f)
        ASSERT_EQ(std::make_pair(rig.at(6, f), rig.at(7, f)), std::make_pair(0.0, 0.0)) << f;
    EXPECT_EQ(rig.plugin.noteSlot(3).status(), SlotStatus::kEmpty);
    IByteChunk cleared, fresh;
    ASSERT_TRUE(rig.plugin.SerializeState(cleared));
    ASSERT_TRUE(Tessivar(InstanceInfo{}).SerializeState(fresh));
    EXPECT_EQ(std::vector<uint8_t>(cleared.GetData(), cleared.GetData() + cleared.Size()),
              std::vector<uint8_t>(fresh.GetData(), fresh.GetData() + fresh.Size()));
}
