#pragma once
// The reference count of an object handed out through FUnknown (or COM's IUnknown): one reference when
// made, counted atomically, the object deleted with the last release. The object's addRef and release
// forward here:
//     uint32 PLUGIN_API addRef() override { return mReferences.add(); }
//     uint32 PLUGIN_API release() override { return mReferences.release([this] { delete this; }); }
// [any] thread.
#include "Base.h"

#include <atomic>

namespace vst3 {

class ReferenceCount {
  public:
    // Returns the new count.
    uint32 add() { return mCount.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Adds one unless the last reference has gone already (the object is being deleted); true if it did.
    bool addUnlessReleased() {
        uint32 count = mCount.load(std::memory_order_relaxed);
        while (count != 0)
            if (mCount.compare_exchange_weak(count, count + 1, std::memory_order_relaxed)) return true;
        return false;
    }

    // Drops one and, when it was the last, runs `destroy` (which deletes the object holding this count);
    // returns the references left.
    template <typename Destroy> uint32 release(Destroy destroy) {
        const uint32 left = mCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) destroy();
        return left;
    }

  private:
    std::atomic<uint32> mCount{1};
};

} // namespace vst3
