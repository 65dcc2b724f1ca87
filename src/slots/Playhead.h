#pragma once
// How far a slot has played, for the editor: the audio thread stores after each note-on and each block,
// the editor reads at its frame rate. Plain atomics, no lock, nothing allocated.
#include <algorithm>
#include <atomic>
#include <cstdint>

class Playhead {
  public:
    static constexpr uint32_t kAtRest = 0xFFFFFFFF; // not playing
    static constexpr uint32_t kEnd = 1u << 24;      // positions run from 0 to kEnd - 1

    struct Reading {
        uint32_t starts;   // note-ons so far (wraps)
        uint32_t position; // share of the file played, in kEnd-ths; kAtRest when not playing
    };

    // [audio] A note restarted the slot.
    void started() { mStarts.fetch_add(1, std::memory_order_relaxed); }
    // [audio] After a block: `position` of `frames` played.
    void show(int64_t position, int64_t frames) {
        const bool playing = position >= 0 && position < frames;
        const double share = playing ? static_cast<double>(position) / static_cast<double>(frames) : 1.0;
        mPosition.store(playing ? std::min<uint32_t>(kEnd - 1, static_cast<uint32_t>(share * kEnd)) : kAtRest,
                        std::memory_order_relaxed);
    }
    // [any]
    Reading read() const {
        return {mStarts.load(std::memory_order_relaxed), mPosition.load(std::memory_order_relaxed)};
    }

  private:
    std::atomic<uint32_t> mStarts{0};
    std::atomic<uint32_t> mPosition{kAtRest};
};
