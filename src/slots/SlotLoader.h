#pragma once
// An instance's side of the module's loader threads: requests loads of its slots, picks up the
// resets asked for on any thread, waits for its loads when a caller must, and frees what the audio
// thread has let go of. Requests return at once; the loader threads do the reading.
#include "LoaderPool.h"
#include "NoteSlot.h"

#include <atomic>
#include <chrono>

class SlotLoader {
  public:
    // How long a caller that must have every file waits at most (processing set-up before the first
    // block). Past it the call returns and the loads go on; each slot starts sounding its file from the
    // block after it arrives.
    static constexpr std::chrono::seconds kLongestWait{30};

    // [UI] Serves `slots[0..count)`, which outlive this object.
    SlotLoader(NoteSlot* slots, int count);
    ~SlotLoader(); // [UI] drops queued loads and waits for the running ones
    SlotLoader(const SlotLoader&) = delete;
    SlotLoader& operator=(const SlotLoader&) = delete;

    // [UI] Loads the slot's current path again, whatever it held before.
    void requestLoad(NoteSlot& slot);
    // [any] Asks for a reset: every slot whose file changed is read again, slots without a path empty.
    // Lock-free and allocation-free, safe on the audio thread; the loader threads pick it up.
    void requestRefresh() { mRefreshWanted.store(true, std::memory_order_release); }
    // [UI] Waits until every requested load (a pending reset included) has ended, at most until
    // `deadline`; true when they all ended.
    bool waitUntilIdle(LoaderPool::Clock::time_point deadline);

  private:
    void startRefresh();  // [UI][loader] turns a pending reset into loads
    void tick();          // [loader]
    void reclaim();       // [loader] frees what the audio thread let go of
    void betweenChunks(); // [loader] while a file is read

    NoteSlot* mSlots;
    int mCount;
    std::atomic<bool> mRefreshWanted{false};
    std::shared_ptr<LoaderPool> mPool;
};
