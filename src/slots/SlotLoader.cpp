#include "SlotLoader.h"

SlotLoader::SlotLoader(NoteSlot* slots, int count)
    : mSlots(slots), mCount(count), mPool(LoaderPool::acquire()) {
    mPool->setTick(mOwner, [this] { tick(); });
}

SlotLoader::~SlotLoader() {
    mPool->forget(mOwner);
}

void SlotLoader::requestLoad(NoteSlot& slot, WideString path, NoteSlot::Read read) {
    post(slot, slot.requestLoad(std::move(path), read));
}

void SlotLoader::requestStep(NoteSlot& slot, StepDirection direction, SlotFile::Arrival arrival) {
    post(slot, slot.requestStep(direction, arrival));
}

void SlotLoader::post(NoteSlot& slot, uint64_t ticket) {
    const std::shared_ptr<SlotFile>& file = slot.file();
    if (!mPool->post(mOwner, [file, ticket](const auto& progressed) { file->run(ticket, progressed); }))
        file->fail(ticket, SlotFailure::kOutOfMemory);
}

void SlotLoader::startRefresh() {
    if (!mRefreshWanted.exchange(false, std::memory_order_acq_rel)) return;
    // One task per slot, so that several files decode at once.
    for (int i = 0; i < mCount; ++i)
        mPool->post(mOwner, [file = mSlots[i].file()](const auto& progressed) { file->refresh(progressed); });
}

bool SlotLoader::waitUntilIdle(LoaderPool::Clock::time_point deadline) {
    startRefresh();
    return mPool->waitIdle(mOwner, deadline);
}

void SlotLoader::tick() {
    startRefresh();
    for (int i = 0; i < mCount; ++i)
        mSlots[i].reclaim();
}
