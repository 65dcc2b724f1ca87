// The shipped module's first process() on a new thread makes no heap operation: a dlopened module's
// thread-local storage is set up at a thread's first touch, with malloc. This program replaces the C
// library's allocator (support/AllocationCounter.cpp), which the loaded module's calls reach too.
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "module_tests.h"
#include "support/AllocationCounter.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace moduletests;

// The counter sees the module's own heap operations: making an instance allocates inside it.
TEST(FirstProcess, TheCounterSeesTheModulesAllocations) {
    const PluginModule& module = host::testing::sharedPluginModule();
    vst3::FUnknown* object = nullptr;
    CountedAllocations counted;
    ASSERT_EQ(module.factory()->createInstance(module.classes().at(0).cid, vst3::IComponent::iid,
                                               reinterpret_cast<void**>(&object)),
              kResultOk);
    EXPECT_GT(counted.allocations(), 0);
    object->release();
}

TEST(FirstProcess, OnANewThreadAllocatesNothing) {
    host::testing::TemporaryFolder folder;
    const SlotFiles files = writeSlotFiles(folder, 3000);
    auto instance = newInstance();
    ASSERT_TRUE(instance);
    ASSERT_TRUE(instance->restoreState(files.state));
    BlockProcessorOptions options;
    options.blockSize = 256;
    ASSERT_TRUE(instance->setupProcessing(options.sampleRate, 256, options.symbolicSampleSize));
    BlockProcessor block(*instance, options);
    for (int bus = 1; bus < kSlots; ++bus)
        ASSERT_TRUE(block.activateBus(kOutput, bus, true));
    ASSERT_TRUE(instance->start());

    // Each block on a thread of its own, which has touched nothing of the module before.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (int slot = 0; slot < kSlots; ++slot) {
            Event e = host::makeNoteOn(slot * 10, 0, 36 + slot, 1.0f);
            block.events().addEvent(e);
        }
        std::optional<CountedAllocations> counted; // around the plug-in's process() only
        int allocations = -1;
        block.beforeProcess = [&] { counted.emplace(); };
        block.afterProcess = [&] {
            allocations = counted->count();
            counted.reset();
        };
        std::thread([&] { EXPECT_EQ(block.process(256), kResultOk); }).join();
        EXPECT_EQ(allocations, 0);
        EXPECT_NE(block.output(11, 0, 200), 0.0); // it played
    }
}
