#pragma once
// The editor's edits on their way to the host. The UI thread puts them in; whichever thread hands the
// plug-in's events to the host takes them out: process() on the audio thread, or a flush (never both at
// once). A fixed ring, without locks or allocation, so that the audio thread may take from it.
#include <array>
#include <atomic>
#include <cstdint>

struct ParamEdit {
    enum Kind : uint8_t { kBegin, kValue, kEnd };
    Kind kind = kValue;
    uint32_t paramId = 0;
    double value = 0.0; // plain value, for kValue
};

class ParamEditQueue {
  public:
    static constexpr uint32_t kCapacity = 1024;

    // [UI] False when the ring is full (the host has not taken the edits for a long while).
    bool push(const ParamEdit& edit) {
        const uint32_t write = mWrite.load(std::memory_order_relaxed);
        if (write - mRead.load(std::memory_order_acquire) >= kCapacity) return false;
        mEdits[write % kCapacity] = edit;
        mWrite.store(write + 1, std::memory_order_release);
        return true;
    }

    // [taker] Hands the edits in order to `take`, which answers whether the host took one; an edit the
    // host did not take stays first for the next time.
    template <typename Take> void drain(Take take) {
        uint32_t read = mRead.load(std::memory_order_relaxed);
        const uint32_t write = mWrite.load(std::memory_order_acquire);
        while (read != write && take(mEdits[read % kCapacity]))
            mRead.store(++read, std::memory_order_release);
    }

    bool empty() const {
        return mRead.load(std::memory_order_acquire) == mWrite.load(std::memory_order_acquire);
    }

  private:
    std::array<ParamEdit, kCapacity> mEdits{};
    std::atomic<uint32_t> mWrite{0};
    std::atomic<uint32_t> mRead{0};
};
