#pragma once
// What every object handed out through FUnknown (or COM's IUnknown) shares: its reference count (one
// reference when made, counted atomically, the object deleted with the last release) and its answer to
// queryInterface. The object's methods forward here:
//     uint32 PLUGIN_API addRef() override { return mReferences.add(); }
//     uint32 PLUGIN_API release() override { return mReferences.release([this] { delete this; }); }
//     tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
//         return handOut(*this, interfaceOf<IPlugView, IPlugViewContentScaleSupport>(this, iid), obj);
//     }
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

// The object's pointer for the interface `iid` among First and Others (First for FUnknown too), adjusted
// to that base; null when it is none of them.
template <typename First, typename... Others, typename Object>
void* interfaceOf(Object* object, const TUID iid) {
    if (uidEquals(iid, FUnknown::iid) || uidEquals(iid, First::iid)) return static_cast<First*>(object);
    void* found = nullptr;
    ((found = found                         ? found
              : uidEquals(iid, Others::iid) ? static_cast<void*>(static_cast<Others*>(object))
                                            : nullptr),
     ...);
    return found;
}

// The end of a queryInterface: `found` is the object's pointer for the interface asked for (null: it has
// none), handed out through `obj` with a reference added.
template <typename Object> tresult handOut(Object& object, void* found, void** obj) {
    *obj = found;
    if (!found) return kNoInterface;
    object.addRef();
    return kResultOk;
}

} // namespace vst3
