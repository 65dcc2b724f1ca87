#pragma once
// Slots that the editor asks to hear, handed from the UI thread to the audio thread: one bit per slot in
// one atomic word, so that nothing is allocated, nothing waits and nothing piles up. Clicks on a slot
// within one block count once: each would start it at the block's first frame all the same.
#include "slots/SlotCount.h"

#include <atomic>
#include <cstdint>

static_assert(kNumNoteSlots <= 32, "one bit per slot");

class SlotAuditions {
  public:
    // [UI] Slot `slot` (0..11) is to start from its first frame at the next block.
    void request(int slot) {
        if (slot >= 0 && slot < kNumNoteSlots) mPending.fetch_or(1u << slot, std::memory_order_release);
    }
    // [audio] The slots asked for since the last take (bit i: slot i); they are asked for no longer.
    uint32_t take() {
        if (mPending.load(std::memory_order_relaxed) == 0) return 0; // the usual block: no write
        return mPending.exchange(0, std::memory_order_acquire);
    }

  private:
    std::atomic<uint32_t> mPending{0};
};
