// The host's whole lifecycle through the real module: what sounded before a stop, an export's
// deactivation and set-up, or a bypass never goes on after it; and the lifecycle calls of two threads at
// once (the audio thread stopping and starting processing, the UI thread activating buses and restoring
// states) are free of races, which the ThreadSanitizer build checks. Built natively (Tessivar.so) and for
// Windows (Tessivar.vst3 under Wine).
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "module_tests.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace moduletests;

namespace {

constexpr int kBlock = 64;
constexpr ParamID kBypassId = 65536;

class PluginLifecycle : public ::testing::Test {
  protected:
    void SetUp() override { files_ = writeSlotFiles(folder_, 1000); }

    static BlockProcessorOptions options() {
        BlockProcessorOptions o;
        o.blockSize = kBlock;
        o.symbolicSampleSize = kSample32;
        return o;
    }

    static void noteOn(BlockProcessor& block, int slot, int offset) {
        Event e = host::makeNoteOn(offset, 0, 36 + slot, 1.0f);
        block.events().addEvent(e);
    }

    static void setBypass(BlockProcessor& block, double value) {
        int32 index = 0;
        block.parameterChanges().addParameterData(kBypassId, index)->addPoint(0, value, index);
    }

    host::testing::TemporaryFolder folder_;
    SlotFiles files_;
};

} // namespace

// Slot 0 is hit and sounding (its file lasts 1000 frames) when the host interrupts; the first block after
// the interruption has a note of slot 1 only: slot 1 plays from that note, slot 0 stays silent.
TEST_F(PluginLifecycle, AfterAnInterruptionOnlyTheBlocksOwnNotesSound) {
    const struct {
        const char* name;
        std::function<void(PluginInstance&, BlockProcessor&)> interrupt;
    } table[] = {
        {"a stop of the transport",
         [](PluginInstance& instance, BlockProcessor&) {
             instance.processor()->setProcessing(false);
             instance.processor()->setProcessing(true);
         }},
        {"an export: stopped, deactivated, set up offline, activated, started",
         [](PluginInstance& instance, BlockProcessor&) {
             instance.stop();
             ASSERT_TRUE(instance.setupProcessing(44100.0, kBlock, kSample32, kOffline));
             ASSERT_TRUE(instance.start());
         }},
        {"twenty bypassed blocks",
         [](PluginInstance&, BlockProcessor& block) {
             for (int i = 0; i < 20; ++i) {
                 setBypass(block, 1.0);
                 ASSERT_EQ(block.process(kBlock), kResultOk);
             }
             setBypass(block, 0.0);
         }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        auto instance = newInstance();
        ASSERT_TRUE(instance);
        ASSERT_TRUE(instance->restoreState(files_.state));
        ASSERT_TRUE(instance->setupProcessing(44100.0, kBlock, kSample32));
        BlockProcessor block(*instance, options());
        ASSERT_TRUE(block.activateBus(kOutput, 1, true));
        ASSERT_TRUE(instance->start());
        noteOn(block, 0, 0);
        // Due in the next block: waiting at the interruption, it must not sound after it.
        noteOn(block, 0, kBlock + 20);
        ASSERT_EQ(block.process(kBlock), kResultOk);
        ASSERT_EQ(block.output(0, 0, kBlock - 1), static_cast<float>(files_.samples[0].at(kBlock - 1, 0)));

        ASSERT_NO_FATAL_FAILURE(row.interrupt(*instance, block));
        noteOn(block, 1, 10);
        ASSERT_EQ(block.process(kBlock), kResultOk);
        for (int f = 0; f < kBlock; ++f) {
            for (int c = 0; c < 2; ++c) {
                ASSERT_EQ(block.output(0, c, f), 0.0) << "slot 0, frame " << f;
                const double slotOne = f < 10 ? 0.0 : static_cast<float>(files_.samples[1].at(f - 10, c));
                ASSERT_EQ(block.output(1, c, f), slotOne) << "slot 1, frame " << f;
            }
        }
    }
}

// A host's audio thread stops and starts processing around its blocks while its UI thread (de)activates
// buses, which the plug-in refuses while processing, and restores states that replace the files.
TEST_F(PluginLifecycle, AudioThreadStopsAndStartsWhileTheUiThreadActivatesBusesAndRestoresStates) {
    host::testing::TemporaryFolder otherFolder;
    const std::vector<uint8_t> states[] = {files_.state, writeSlotFiles(otherFolder, 300).state};
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->restoreState(states[0]));
    ASSERT_TRUE(instance->setupProcessing(44100.0, kBlock, kSample32));
    BlockProcessor block(*instance, options());
    ASSERT_TRUE(instance->start());

    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int round = 0; round < 300; ++round) {
            instance->processor()->setProcessing(round % 3 != 0);
            noteOn(block, round % kSlots, round % kBlock);
            block.process(kBlock);
        }
        instance->processor()->setProcessing(true);
        done = true;
    });
    for (int i = 0; !done; ++i) {
        instance->activateBus(kAudio, kOutput, 1 + i % (kSlots - 1), i % 2 == 0);
        if (i % 10 == 0) instance->restoreState(states[(i / 10) % 2]);
    }
    audio.join();
    // Still in good health: processing goes on and plays a note.
    ASSERT_TRUE(host::testing::waitForLoads(*instance));
    noteOn(block, 0, 0);
    ASSERT_EQ(block.process(kBlock), kResultOk);
    EXPECT_NE(block.output(0, 0, 1), 0.0);
}
