#include "SlotLoader.h"

SlotLoader::SlotLoader(NoteSlot* slots, int count)
    : mSlots(slots), mCount(count), mPool(LoaderPool::acquire()) {
    mPool->setTick(this, [this] { tick(); });
}

SlotLoader::~SlotLoader() {
    mPool->forget(this);
}

void SlotLoader::requestLoad(NoteSlot& slot) {
    const uint64_t ticket = slot.requestLoad();
    mPool->post(this, [this, &slot, ticket] { slot.load(ticket, [this] { betweenChunks(); }); });
}

void SlotLoader::startRefresh() {
    if (!mRefreshWanted.exchange(false, std::memory_order_acq_rel)) return;
    // One task per slot, so that several files decode at once.
    for (int i = 0; i < mCount; ++i) {
        NoteSlot& slot = mSlots[i];
        mPool->post(this, [this, &slot] { slot.refresh([this] { betweenChunks(); }); });
    }
}

bool SlotLoader::waitUntilIdle(LoaderPool::Clock::time_point deadline) {
    startRefresh();
    return mPool->waitIdle(this, deadline);
}

void SlotLoader::tick() {
    startRefresh();
    reclaim();
}

void SlotLoader::reclaim() {
    for (int i = 0; i < mCount; ++i)
        mSlots[i].reclaim();
}

void SlotLoader::betweenChunks() {
    // What the audio thread let go of since the last chunk goes now, before more of this file is read.
    reclaim();
    mPool->runDueTicks();
}
