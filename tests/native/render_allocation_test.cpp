// The render allocates nothing, even with twelve slots playing while files are replaced elsewhere.
#include "support/RenderRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
thread_local bool tCounting = false;
std::atomic<int> gAllocations{0};

void* countedAllocation(std::size_t size) {
    if (tCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(std::size_t size) { return countedAllocation(size); }
void* operator new[](std::size_t size) { return countedAllocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (tCounting) ++gAllocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (tCounting) ++gAllocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using testaudio::RenderRig;

TEST(RenderAllocations, NoneWhileTwelveSlotsPlayAndFilesAreReplaced) {
    RenderRig rig;
    std::vector<WideString> paths;
    for (int slot = 0; slot < kNumNoteSlots; ++slot)
        paths.push_back(rig.loadSlot(slot, 1 + slot % 2, RenderRig::ramp(1 + slot % 2, 5000, slot)));

    std::atomic<bool> stop{false};
    std::thread loader([&] {
        for (int i = 0; !stop; ++i) rig.plugin.setSlotPath(static_cast<uint8_t>(i % 12), paths[(i + 5) % 12]);
    });

    std::vector<std::vector<double>> buffers(2 * kNumNoteSlots, std::vector<double>(256));
    std::vector<sample*> outputs;
    for (auto& b : buffers) outputs.push_back(b.data());
    for (int block = 0; block < 2000; ++block) {
        // Within the queue's storage: the MIDI hook may not allocate either.
        for (int note = 0; note < 12; ++note)
            rig.plugin.ProcessMidiMsg(IMidiMsg((block * 13 + note * 17) % 256, 0x90, 36 + note, 100));
        tCounting = true;
        rig.plugin.ProcessBlock(nullptr, outputs.data(), 256);
        tCounting = false;
    }
    stop = true;
    loader.join();
    EXPECT_EQ(gAllocations.load(), 0);
}
