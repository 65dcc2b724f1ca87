// The render allocates nothing, even with twelve slots playing while files are replaced elsewhere.
#include "support/AllocationCounter.h"
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using testaudio::RenderRig;

TEST(RenderAllocations, NoneWhileTwelveSlotsPlayAndFilesAreReplaced) {
    RenderRig rig;
    std::vector<WideString> paths;
    for (int slot = 0; slot < kNumNoteSlots; ++slot)
        paths.push_back(rig.loadSlot(slot, 1 + slot % 2, RenderRig::ramp(1 + slot % 2, 5000, slot)));

    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; !stop; ++i)
            rig.plugin.setSlotPath(static_cast<uint8_t>(i % 12), paths[(i + 5) % 12]);
    });

    std::vector<std::vector<double>> buffers(2 * kNumNoteSlots, std::vector<double>(256));
    std::vector<sample*> outputs;
    for (auto& b : buffers)
        outputs.push_back(b.data());
    int allocations = 0;
    for (int block = 0; block < 2000; ++block) {
        CountedAllocations counted;
        // Within the queue's storage: the MIDI hook may not allocate either.
        for (int note = 0; note < 12; ++note)
            rig.plugin.ProcessMidiMsg(IMidiMsg((block * 13 + note * 17) % 256, 0x90, 36 + note, 100));
        rig.plugin.ProcessBlock(nullptr, outputs.data(), 256);
        allocations += counted.count();
    }
    stop = true;
    loader.join();
    EXPECT_EQ(allocations, 0);
}
