// The audio thread makes no heap operation: the render and process() through the module, even with
// twelve slots playing while files are replaced elsewhere and the editor's clicks and steps arrive.
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "framework/AudioThread.h"
#include "module_tests.h"
#include "support/AllocationCounter.h"
#include "support/RenderRig.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

using moduletests::newInstance;
using testaudio::RenderRig;

// Two instances share the files (one copy per file in the process): replacing a slot's file in one lets
// go of a copy that the other may still hold, or may have just dropped; the last reference to a copy is
// never dropped on the audio thread. Both precisions of the render, with the editor's clicks and steps.
TEST(RenderAllocations, NoneWhileTwelveSlotsPlaySharedFilesAreReplacedAndAuditionsArrive) {
    RenderRig rig, other;
    std::vector<WideString> paths;
    for (int slot = 0; slot < kNumNoteSlots; ++slot)
        paths.push_back(rig.loadSlot(slot, 1 + slot % 2, RenderRig::ramp(1 + slot % 2, 5000, slot)));
    for (int slot = 0; slot < kNumNoteSlots; ++slot)
        other.plugin.setSlotPath(slot, paths[static_cast<size_t>(slot)]);
    other.settle();

    // The UI thread's part: new files, steps heard once they are in (the user's default), clicks on panels.
    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; !stop; ++i) {
            rig.plugin.setSlotPath(i % 12, paths[(i + 5) % 12]);
            rig.plugin.stepSlot((i + 3) % 12, i % 2 ? StepDirection::Next : StepDirection::Previous);
            for (int slot = 0; slot < kNumNoteSlots; ++slot)
                rig.plugin.auditionSlot((slot + i) % 12);
            other.plugin.setSlotPath((i + 3) % 12, paths[(i + 7) % 12]);
            rig.settle();
            other.settle();
        }
    });

    std::vector<std::vector<double>> buffers(2 * kNumNoteSlots, std::vector<double>(256));
    std::vector<std::vector<float>> floatBuffers(2 * kNumNoteSlots, std::vector<float>(256));
    std::vector<sample*> outputs;
    std::vector<float*> floatOutputs;
    for (auto& b : buffers)
        outputs.push_back(b.data());
    for (auto& b : floatBuffers)
        floatOutputs.push_back(b.data());
    int allocations = 0;
    for (int block = 0; block < 2000; ++block) {
        CountedAllocations counted;
        // Within the queue's storage: the MIDI hook may not allocate either.
        for (int note = 0; note < 12; ++note) {
            rig.plugin.ProcessMidiMsg(IMidiMsg((block * 13 + note * 17) % 256, 0x90, 36 + note, 100));
            other.plugin.ProcessMidiMsg(IMidiMsg((block * 7 + note * 19) % 256, 0x90, 36 + note, 100));
        }
        const audiothread::Scope onAudioThread; // a lock taken here ends the run
        if (block % 97 == 0) rig.plugin.BringToRest();
        rig.plugin.ProcessBlock(nullptr, outputs.data(), 256);
        other.plugin.ProcessBlockInFloats(nullptr, floatOutputs.data(), 256);
        allocations += counted.count();
    }
    stop = true;
    loader.join();
    EXPECT_EQ(allocations, 0);
}

// The counter itself sees every kind of heap operation, so a zero above means something.
TEST(AllocationCounter, SeesMallocCallocReallocFreeNewAndDelete) {
    // Through volatile pointers, so that the compiler cannot pair up and drop the calls.
    void* (*volatile doMalloc)(size_t) = std::malloc;
    void* (*volatile doCalloc)(size_t, size_t) = std::calloc;
    void* (*volatile doRealloc)(void*, size_t) = std::realloc;
    void (*volatile doFree)(void*) = std::free;
    struct Case {
        const char* name;
        std::function<void()> plant;
        int allocations, frees;
    };
    void* block = doMalloc(16);
    int* object = nullptr;
    const Case cases[] = {
        {"malloc", [&] { block = doMalloc(16); }, 1, 0},
        {"realloc", [&] { block = doRealloc(block, 1 << 20); }, 1, 1},
        {"free", [&] { doFree(block); }, 0, 1},
        {"calloc", [&] { block = doCalloc(4, 4); }, 1, 0},
        {"new", [&] { object = new int(3); }, 1, 0},
        {"delete", [&] { delete object; }, 0, 1},
    };
    void* first = block;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedAllocations counted;
        c.plant();
        EXPECT_EQ(counted.allocations(), c.allocations);
        EXPECT_EQ(counted.frees(), c.frees);
    }
    doFree(block);
    doFree(first == block ? nullptr : first);
}

// process() through the module's ABI on a new thread, counted from its very first call (a thread's first
// touch of thread-local storage in a loaded module allocates), with stops and restarts of processing there
// too, while another thread restores states that replace the files: not one heap operation on the audio
// thread, bypassed or not, with bursts of ten thousand events.
TEST(ProcessAllocations, NoneThroughTheModuleWhileFilesAreReplaced) {
    host::testing::TemporaryFolder folder;
    std::vector<std::vector<uint8_t>> states;
    for (int variant = 0; variant < 3; ++variant) {
        std::vector<std::pair<int, std::string>> slots;
        for (int slot = 0; slot < kNumNoteSlots; ++slot) {
            const std::string path =
                folder.file(std::to_string(variant) + "-" + std::to_string(slot) + ".wav");
            ASSERT_TRUE(
                host::testing::writeTestSample(path, host::testing::makeTestSample(slot + variant, 3000)));
            slots.emplace_back(slot, path);
        }
        states.push_back(host::testing::stateWithSlots(slots));
    }
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->restoreState(states[0]));
    host::BlockProcessorOptions options;
    options.blockSize = 256;
    ASSERT_TRUE(instance->setupProcessing(options.sampleRate, 256, options.symbolicSampleSize));
    host::BlockProcessor block(*instance, options);
    for (int bus = 0; bus < kNumNoteSlots; ++bus)
        block.activateBus(vst3::kOutput, bus, true);
    ASSERT_TRUE(instance->start());

    std::atomic<bool> stop{false};
    std::thread restorer([&] {
        for (int i = 1; !stop; ++i)
            instance->restoreState(states[static_cast<size_t>(i % 3)]);
    });
    int allocations = 0;
    int firstBlockAllocations = -1;
    std::optional<CountedAllocations> counted; // around the plug-in's process() only, not the host's work
    block.beforeProcess = [&] { counted.emplace(); };
    block.afterProcess = [&] {
        if (firstBlockAllocations < 0) firstBlockAllocations = counted->count();
        allocations += counted->count();
        counted.reset();
    };
    std::thread audio([&] {
        for (int round = 0; round < 400; ++round) {
            const bool bypassed = round % 7 == 3;
            int32_t index = 0;
            block.parameterChanges().addParameterData(65536, index)->addPoint(0, bypassed ? 1.0 : 0.0, index);
            const int events = round % 50 == 0 ? 10000 : 24;
            for (int i = 0; i < events; ++i) {
                vst3::Event e = host::makeNoteOn(i % 256, 0, 36 + i % 12, 1.0f);
                block.events().addEvent(e);
            }
            block.process(256);
            if (round % 10 == 9) { // a stop and a restart on the audio thread: the reset asks for loads
                CountedAllocations stopAndStart;
                instance->processor()->setProcessing(false);
                instance->processor()->setProcessing(true);
                allocations += stopAndStart.count();
            }
        }
    });
    audio.join();
    stop = true;
    restorer.join();
    EXPECT_EQ(firstBlockAllocations, 0);
    EXPECT_EQ(allocations, 0);
}
