#pragma once
// An instance's side of the module's loader threads: requests the loads of its slots, picks up the resets
// asked for on any thread, waits for its loads when a caller must, and frees what the audio thread has
// let go of. Requests return at once; the loader threads do the reading. A load holds only its slot's
// file (SlotFile), never the instance: releasing the instance waits for no file.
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
    ~SlotLoader(); // [UI] drops queued loads; running ones stop at their next chunk, or end on their own
    SlotLoader(const SlotLoader&) = delete;
    SlotLoader& operator=(const SlotLoader&) = delete;

    // [UI] Gives the slot `path` and loads its file (see SlotFile::Read for `read`).
    void requestLoad(NoteSlot& slot, WideString path, NoteSlot::Read read = NoteSlot::Read::kAlways);
    // [UI] Steps the slot to the entry before or after its file in its folder, and loads that; `arrival`
    // says whether the file is heard once it is in.
    void requestStep(NoteSlot& slot, StepDirection direction,
                     SlotFile::Arrival arrival = SlotFile::Arrival::kAtRest);
    // [any] Asks for a reset: every slot whose file changed is read again, slots without a path empty.
    // Lock-free and allocation-free, safe on the audio thread; the loader threads pick it up.
    void requestRefresh() { mRefreshWanted.store(true, std::memory_order_release); }
    // [UI] Waits until every requested load (a pending reset included) has ended, at most until
    // `deadline`; true when they all ended.
    bool waitUntilIdle(LoaderPool::Clock::time_point deadline);

  private:
    void post(NoteSlot& slot, uint64_t ticket); // [UI]
    void startRefresh();                        // [UI][tick] turns a pending reset into loads
    void tick();                                // [tick]

    NoteSlot* mSlots;
    int mCount;
    std::atomic<bool> mRefreshWanted{false};
    std::shared_ptr<LoaderPool> mPool;
    const LoaderPool::Owner mOwner = LoaderPool::newOwner();
};
