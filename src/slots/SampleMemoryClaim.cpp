#include "SampleMemoryClaim.h"

#include <atomic>

namespace {
std::atomic<uint64_t> gClaimed{0}; // by the loads of every instance in the process
} // namespace

SampleMemoryClaim::SampleMemoryClaim(uint64_t bytes, std::optional<uint64_t> available) : mBytes(bytes) {
    if (!available) {
        gClaimed.fetch_add(bytes);
        mGranted = true;
        return;
    }
    const uint64_t ceiling = *available > kSampleMemoryMargin ? *available - kSampleMemoryMargin : 0;
    uint64_t claimed = gClaimed.load();
    do {
        if (claimed > ceiling || bytes > ceiling - claimed) return;
    } while (!gClaimed.compare_exchange_weak(claimed, claimed + bytes));
    mGranted = true;
}

SampleMemoryClaim::~SampleMemoryClaim() {
    if (mGranted) gClaimed.fetch_sub(mBytes);
}
