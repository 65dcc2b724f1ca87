// What a slot tells the editor: the waveform overview made with the sample on the loader thread, the
// state with the reason for a failure, the revision counter that moves with every change, the playhead
// the render reports, and the host told of a new path.
#include "com/RecordingComponentHandler.h"
#include "plugin/Tessivar.h"
#include "support/AudioFiles.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

using testaudio::Format;
using testaudio::RenderRig;
using testaudio::TempFolder;

namespace {

WideString widePath(const std::filesystem::path& file) {
    return platform::fromUtf8(file.string());
}

// Lowest and highest of channels 0 and 1 over each column, worked out the slow way.
std::pair<std::vector<float>, std::vector<float>> slowOverview(const std::vector<double>& values,
                                                               int channels) {
    // The values are interleaved, so dividing by the channel count gives whole frames; channels
    // must not be 0.
    const int64_t frames = static_cast<int64_t>(values.size()) / channels;
    // With fewer frames than kColumns there is one column per frame, so no column is empty. With
    // no frames the loop below never runs, and its division by columns is never reached.
    const int64_t columns = std::min<int64_t>(SampleOverview::kColumns, frames);
    std::vector<float> low, high;
    for (int64_t c = 0; c < columns; ++c) {
        // Both start values lie far outside the test signals, so the first value read replaces
        // them.
        double lo = 1e9, hi = -1e9;
        // A column ends where the next one starts, so the integer division leaves no gap and no
        // overlap: 10 frames in 4 columns would start at 0, 2, 5 and 7 and end at 10.
        for (int64_t f = c * frames / columns; f < (c + 1) * frames / columns; ++f)
            for (int ch = 0; ch < std::min(channels, 2); ++ch) {
                lo = std::min(lo, values[static_cast<size_t>(f * channels + ch)]);
                hi = std::max(hi, values[static_cast<size_t>(f * channels + ch)]);
            }
        // Rounding to float keeps the order of values, so narrowing after the search gives the
        // same extremes as searching the floats the file stores.
        low.push_back(static_cast<float>(lo));
        high.push_back(static_cast<float>(hi));
    }
    return {low, high};
}

} // namespace

TEST(SlotDisplay, TheOverviewHoldsEachColumnsExtremesOfThePlayedChannels) {
    TempFolder folder("overview");
    // The single frame must give one column whose low and high are equal.
    struct Case {
        int channels;
        int frames;
    } cases[] = {{1, 44100}, {2, 100003}, {3, 5000}, {2, 700}, {1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.frames) + " frames");
        // A spike in the last channel of a wide file must not show: only channels 0 and 1 play.
        std::vector<double> values;
        // Every 97th frame is inverted and half as large again, so a column's extreme can hang on
        // one frame; an overview that skipped frames would differ from the slow one.
        for (int f = 0; f < c.frames; ++f)
            for (int ch = 0; ch < c.channels; ++ch)
                values.push_back(ch == 2 ? (f == 17 ? 0.99 : 0.0)
                                         : testaudio::signal(f, ch) * (f % 97 == 0 ? -1.5 : 1));
        const auto file = folder / "file.wav";
        ASSERT_TRUE(testaudio::writeValues(file, Format::WavFloat, c.channels, values));
        NoteSlot slot;
        ASSERT_TRUE(slot.load(widePath(file)));
        const SlotDisplay display = slot.display();
        ASSERT_NE(display.overview, nullptr);
        EXPECT_EQ(display.overview->sampleRate, 48000);
        // This is the file's own channel count, 3 for the wide case, although only two channels
        // enter the extremes.
        EXPECT_EQ(display.overview->channels, c.channels);
        EXPECT_EQ(display.overview->frames, c.frames);
        const auto [low, high] = slowOverview(values, c.channels);
        EXPECT_EQ(display.overview->low, low);
        EXPECT_EQ(display.overview->high, high);
    }
}

TEST(SlotDisplay, AnEmptyFileHasAnOverviewWithoutColumns) {
    TempFolder folder("overview");
    const auto file = folder / "empty.wav";
    ASSERT_TRUE(testaudio::writeValues(file, Format::Wav16, 2, {}));
    NoteSlot slot;
    slot.load(widePath(file));
    const SlotDisplay display = slot.display();
    // An overview without columns is not the same as none: a failed load leaves this pointer null,
    // as the next test checks.
    ASSERT_NE(display.overview, nullptr);
    EXPECT_EQ(display.overview->frames, 0);
    EXPECT_TRUE(display.overview->low.empty());
}

TEST(SlotDisplay, StatesTellWhyALoadFailedAndTheRevisionMovesWithEachChange) {
    TempFolder folder("display");
    const auto good = folder / "good.wav";
    const auto text = folder / "text.wav";
    ASSERT_TRUE(testaudio::write(good, Format::Wav16, 2, 1000));
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the slot reads it.
    std::ofstream(text) << "no sound in here";

    NoteSlot slot;
    uint64_t seen = slot.revision();
    // Each call takes the current revision as the new baseline, so it reports only what changed
    // since the previous call, and a second call in a row gives false.
    const auto moved = [&] {
        const uint64_t now = slot.revision();
        const bool changed = now != seen;
        seen = now;
        return changed;
    };
    EXPECT_EQ(slot.display().status, SlotStatus::kEmpty);

    // The request alone puts the slot in the loading state. The load runs only when this thread
    // passes the ticket on, so that state can be checked without a race.
    const uint64_t ticket = slot.requestLoad(widePath(good));
    EXPECT_TRUE(moved());
    EXPECT_EQ(slot.display().status, SlotStatus::kLoading);
    slot.load(ticket);
    EXPECT_TRUE(moved());
    EXPECT_EQ(slot.display().status, SlotStatus::kLoaded);
    EXPECT_EQ(slot.display().failure, SlotFailure::kNone);
    // Reading the display several times has not moved the revision.
    EXPECT_FALSE(moved());

    // A folder counts as missing, like a path that does not exist; a file that exists but holds no
    // audio is unreadable.
    struct Case {
        std::filesystem::path path;
        SlotFailure failure;
    } cases[] = {{folder / "gone.wav", SlotFailure::kMissing},
                 {folder.path(), SlotFailure::kMissing},
                 {text, SlotFailure::kUnreadable}};
    // The first case replaces the loaded good.wav, so its null overview also shows that a failure
    // drops the earlier file's overview.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        EXPECT_FALSE(slot.load(widePath(c.path)));
        EXPECT_TRUE(moved());
        const SlotDisplay display = slot.display();
        EXPECT_EQ(display.status, SlotStatus::kFailed);
        EXPECT_EQ(display.failure, c.failure);
        EXPECT_EQ(display.path, widePath(c.path)) << "the path is kept";
        EXPECT_EQ(display.overview, nullptr);
    }
    slot.unload();
    EXPECT_TRUE(moved());
    EXPECT_EQ(slot.display().status, SlotStatus::kEmpty);
}

TEST(SlotDisplay, ThroughTheLoaderThreadsALoadedSlotAlwaysHasItsOverview) {
    RenderRig rig;
    const auto file = rig.folder / "a.wav";
    ASSERT_TRUE(testaudio::write(file, Format::Wav16, 2, 20000));
    // Repeating gives the race between the loader and this thread several chances. From the second
    // round on, the slot already holds a loaded file when the path is set again.
    for (int i = 0; i < 20; ++i) {
        rig.plugin.setSlotPath(3, widePath(file));
        // Whenever the editor looks, a loaded slot comes with its file's overview.
        for (SlotDisplay display;
             (display = rig.plugin.noteSlot(3).display()).status == SlotStatus::kLoading;)
            EXPECT_TRUE(display.overview == nullptr || display.overview->frames == 20000);
        rig.settle();
        // Status and overview come from one display() call, so they describe the same moment.
        const SlotDisplay display = rig.plugin.noteSlot(3).display();
        ASSERT_EQ(display.status, SlotStatus::kLoaded);
        ASSERT_NE(display.overview, nullptr);
        EXPECT_EQ(display.overview->frames, 20000);
    }
}

TEST(SlotDisplay, TheRenderReportsNoteStartsAndHowFarEachSlotPlayed) {
    RenderRig rig;
    rig.loadSlot(0, 2, RenderRig::ramp(2, 1000));
    rig.loadSlot(1, 1, RenderRig::ramp(1, 300));
    const auto reading = [&](int slot) { return rig.plugin.noteSlot(slot).playhead(); };
    rig.render(64);
    EXPECT_EQ(reading(0).position, Playhead::kAtRest);
    EXPECT_EQ(reading(0).starts, 0u);

    rig.midi(10, 0x90, 36);
    rig.render(100);
    EXPECT_EQ(reading(0).starts, 1u);
    // The note starts 10 frames into a block of 100, so 90 of the 1000 frames have played.
    // Positions are fractions of the file scaled to kEnd, multiplied before dividing so that
    // little is lost to rounding.
    EXPECT_EQ(reading(0).position, 90u * Playhead::kEnd / 1000);
    EXPECT_EQ(reading(1).position, Playhead::kAtRest);

    // A second note restarts it; slot 1 plays to its end and is at rest again.
    rig.midi(0, 0x90, 36);
    rig.midi(0, 0x90, 37);
    rig.render(250);
    EXPECT_EQ(reading(0).starts, 2u);
    // The count runs from the second note: 250 frames, not 90 + 250.
    EXPECT_EQ(reading(0).position, 250u * Playhead::kEnd / 1000);
    EXPECT_EQ(reading(1).position, 250u * Playhead::kEnd / 300);
    // 250 + 50 reaches exactly the 300 frames of slot 1, which must then read as at rest rather
    // than as kEnd; its count of starts stays.
    rig.render(50);
    EXPECT_EQ(reading(1).position, Playhead::kAtRest);
    EXPECT_EQ(reading(1).starts, 1u);
    // A note for a slot without a file counts as a start but never plays.
    rig.midi(0, 0x90, 40);
    rig.render(10);
    EXPECT_EQ(reading(4).starts, 1u);
    EXPECT_EQ(reading(4).position, Playhead::kAtRest);
}

TEST(SlotDisplay, ANewPathTellsTheHostTheProjectChanged) {
    Tessivar plugin{InstanceInfo{}};
    auto handler = host::makeHostObject<host::RecordingComponentHandler>();
    ASSERT_EQ(plugin.setComponentHandler(handler.get()), vst3::kResultOk);
    plugin.setSlotPath(2, u"/nowhere/a.wav");
    EXPECT_EQ(handler->dirtyMarks(), 1);
    plugin.setSlotPath(2, u"/nowhere/a.wav"); // read again, but nothing the host stores changed
    EXPECT_EQ(handler->dirtyMarks(), 1);
    // The comparison is per slot: the same path is a change for slot 3, which had none.
    plugin.setSlotPath(3, u"/nowhere/a.wav");
    EXPECT_EQ(handler->dirtyMarks(), 2);
    // A new path reaches the host as a dirty mark only, not as a parameter edit.
    EXPECT_TRUE(handler->edits().empty());
    // The handler is declared after the plugin and so goes out of scope first; the plugin has to
    // let go of it before that.
    plugin.setComponentHandler(nullptr);
}
