// Loading on the loader threads: tickets decide which load stays, requests return at once, resets read
// only what changed, instances come and go while their files load, and the loader's threads live only
// as long as an instance does. Run under AddressSanitizer and ThreadSanitizer.
#include "framework/AudioThread.h"
#include "slots/LoaderPool.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

using testaudio::Format;
using testaudio::RenderRig;

namespace {

WideString writeMono(RenderRig& rig, const std::string& name, double value, int frames = 64) {
    const auto file = rig.folder / name;
    EXPECT_TRUE(testaudio::writeValues(file, Format::WavFloat, 1, std::vector<double>(frames, value)));
    return platform::fromUtf8(file.string());
}

// The sample object a slot holds now: the same object after a reset means the file was not read again.
const Sample* heldSample(const NoteSlot& slot) {
    const Sample* held = nullptr;
    slot.inspectSample([&](const Sample* sample) { held = sample; });
    return held;
}

double firstFrameOf(RenderRig& rig, int slot) {
    rig.midi(0, 0x90, static_cast<uint8_t>(36 + slot));
    rig.render(4);
    return rig.at(2 * slot, 0);
}

int runningThreads() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++count;
    return count;
}

} // namespace

TEST(NoteSlot, TheNewestTicketDecidesWhatStays) {
    RenderRig rig;
    NoteSlot slot;
    EXPECT_EQ(slot.status(), SlotStatus::kEmpty);
    const uint64_t first = slot.requestLoad(writeMono(rig, "a.wav", 0.25));
    EXPECT_EQ(slot.status(), SlotStatus::kLoading); // visible as soon as it is asked for
    const uint64_t second = slot.requestLoad();
    EXPECT_FALSE(slot.load(first)); // superseded: reads nothing, changes nothing
    EXPECT_EQ(heldSample(slot), nullptr);
    EXPECT_EQ(slot.status(), SlotStatus::kLoading);
    EXPECT_TRUE(slot.load(second));
    EXPECT_EQ(slot.status(), SlotStatus::kLoaded);

    EXPECT_FALSE(slot.load(slot.path() + u".missing"));
    EXPECT_EQ(slot.status(), SlotStatus::kFailed);
    slot.load(u"");
    EXPECT_EQ(slot.status(), SlotStatus::kEmpty);
}

TEST(SlotLoader, RequestsReturnAtOnceAndTheLastOneStays) {
    RenderRig rig;
    const WideString a = writeMono(rig, "a.wav", 0.25), b = writeMono(rig, "b.wav", 0.5),
                     c = writeMono(rig, "c.wav", 0.75);
    for (int round = 0; round < 20; ++round)
        for (const WideString& path : {a, b, c})
            rig.plugin.setSlotPath(0, path);
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(0).status(), SlotStatus::kLoaded);
    EXPECT_EQ(firstFrameOf(rig, 0), 0.75);
}

TEST(SlotLoader, ResetReadsOnlyTheFilesThatChanged) {
    RenderRig rig;
    rig.plugin.setSlotPath(0, writeMono(rig, "same.wav", 0.25));
    rig.plugin.setSlotPath(1, writeMono(rig, "edited.wav", 0.5));
    rig.settle();
    const Sample* same = heldSample(rig.plugin.noteSlot(0));
    const Sample* edited = heldSample(rig.plugin.noteSlot(1));

    rig.plugin.OnReset();
    rig.settle();
    EXPECT_EQ(heldSample(rig.plugin.noteSlot(0)), same);
    EXPECT_EQ(heldSample(rig.plugin.noteSlot(1)), edited);

    writeMono(rig, "edited.wav", 0.75, 80); // edited on disk: another size
    rig.plugin.OnReset();
    rig.settle();
    EXPECT_EQ(heldSample(rig.plugin.noteSlot(0)), same);
    EXPECT_NE(heldSample(rig.plugin.noteSlot(1)), edited);
    EXPECT_EQ(firstFrameOf(rig, 1), 0.75);
    EXPECT_EQ(firstFrameOf(rig, 0), 0.25);
}

TEST(SlotLoader, AMissingFileIsReadOnceItAppears) {
    RenderRig rig;
    const WideString path = platform::fromUtf8((rig.folder / "later.wav").string());
    rig.plugin.setSlotPath(2, path);
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(2).status(), SlotStatus::kFailed);
    rig.plugin.OnReset();
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(2).status(), SlotStatus::kFailed);

    writeMono(rig, "later.wav", 0.5);
    rig.plugin.OnReset();
    rig.settle();
    EXPECT_EQ(rig.plugin.noteSlot(2).status(), SlotStatus::kLoaded);
    EXPECT_EQ(rig.plugin.noteSlot(2).path(), path);
    EXPECT_EQ(firstFrameOf(rig, 2), 0.5);
}

TEST(SlotLoader, AnInstanceReleasedWhileItsFilesLoadIsSafe) {
    RenderRig rig;
    std::vector<double> tenSeconds(2 * 480000, 0.125);
    const WideString file = rig.loadSlot(0, 2, tenSeconds);
    for (int round = 0; round < 4; ++round) {
        Tessivar plugin{InstanceInfo{}};
        for (int slot = 0; slot < kNumNoteSlots; ++slot)
            plugin.setSlotPath(slot, file);
        plugin.OnReset();
    }
}

TEST(LoaderPool, ItsThreadsLiveOnlyWhileAnInstanceDoes) {
    { Tessivar warmUp{InstanceInfo{}}; } // ThreadSanitizer starts a thread of its own with our first one
    const int before = runningThreads();
    {
        Tessivar first{InstanceInfo{}};
        Tessivar second{InstanceInfo{}};
        const int poolThreads = LoaderPool::acquire()->threadCount();
        EXPECT_GE(poolThreads, 1);
        EXPECT_LE(poolThreads, 4);
        EXPECT_EQ(runningThreads(), before + poolThreads + 1); // one pool for both, and its tick thread
    }
    EXPECT_EQ(runningThreads(), before);
}

// Loads, resets, state restores and renders from four threads at once: every block of slot 0 plays one
// file only (the files' frames cannot be confused), and nothing races (ThreadSanitizer).
TEST(SlotLoader, LoadsResetsRestoresAndRendersFromFourThreads) {
    RenderRig rig;
    std::vector<double> quarter, eighth;
    for (int f = 0; f < 3000; ++f)
        quarter.insert(quarter.end(), {0.25, -0.25});
    for (int f = 0; f < 1500; ++f)
        eighth.insert(eighth.end(), {0.125, -0.125});
    const WideString files[] = {rig.loadSlot(0, 2, quarter),
                                rig.loadSlot(1, 1, std::vector<double>(700, 0.5)),
                                rig.loadSlot(2, 2, eighth)};
    std::vector<IByteChunk> states(3);
    for (int i = 0; i < 3; ++i) {
        Tessivar source{InstanceInfo{}};
        source.noteSlot(0).requestLoad(files[i]);
        ASSERT_TRUE(source.SerializeState(states[static_cast<size_t>(i)]));
    }

    std::atomic<bool> done{false};
    std::thread loads([&] {
        for (int i = 0; i < 300; ++i) {
            rig.plugin.setSlotPath(0, i % 4 == 3 ? files[0] + u".missing" : files[i % 3]);
            if (i % 3 == 0) rig.plugin.waitForLoads(std::chrono::seconds(30)); // some loads finish
        }
        done = true;
    });
    std::thread resets([&] {
        while (!done)
            rig.plugin.OnReset();
    });
    std::thread restores([&] {
        for (int i = 0; !done; ++i)
            rig.plugin.UnserializeState(states[static_cast<size_t>(i % 3)], 0);
    });

    int blocks = 0;
    int sounding = 0;
    const auto renderChecked = [&] {
        rig.midi(blocks % 64, 0x90, 36);
        rig.render(64);
        double heard = 0.0; // the file's left value in this block
        for (int i = 0; i < 64; ++i) {
            const double left = rig.at(0, i), right = rig.at(1, i);
            if (left == 0.0 && right == 0.0) continue;
            ASSERT_TRUE((left == 0.25 && right == -0.25) || (left == 0.5 && right == 0.5) ||
                        (left == 0.125 && right == -0.125))
                << "block " << blocks << " frame " << i;
            ASSERT_TRUE(heard == 0.0 || heard == left) << "two files in block " << blocks;
            heard = left;
            ++sounding;
        }
        ++blocks;
    };
    while (!done || blocks < 200)
        renderChecked();
    loads.join();
    resets.join();
    restores.join();
    // The last restore's file, once it is in (a stream of requests may have kept every load from ending).
    rig.settle();
    renderChecked();
    renderChecked();
    EXPECT_GT(sounding, 0);
}

#ifdef TESSIVAR_THREAD_CHECKS
TEST(AudioThreadChecks, ReadingAFileOrTakingALockInsideProcessAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            NoteSlot slot;
            const uint64_t ticket = slot.requestLoad();
            const audiothread::Scope inProcess;
            slot.load(ticket);
        },
        "audio thread violation: loading a file");
    EXPECT_DEATH(
        {
            NoteSlot slot;
            const audiothread::Scope inProcess;
            slot.path();
        },
        "audio thread violation: locking a slot");
}
#endif
