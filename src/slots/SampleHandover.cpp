#include "SampleHandover.h"

#include <new>

namespace {
// Published to say "no sample", so that doing so needs no memory; never freed.
SampleHandover::Holder gNoSample;

SampleHandover::Holder* owned(SampleHandover::Holder* holder) {
    return holder == &gNoSample ? nullptr : holder;
}
} // namespace

SampleHandover::~SampleHandover() {
    Leftovers retired;
    takeRetired(retired);
    delete owned(mIncoming.load());
    delete owned(mCurrent);
}

void SampleHandover::takeRetired(Leftovers& out) {
    size_t read = mRetiredRead.load(std::memory_order_relaxed);
    const size_t write = mRetiredWrite.load(std::memory_order_acquire);
    for (; read != write; ++read)
        out.add(owned(mRetired[read % kRetiredCapacity]));
    mRetiredRead.store(read, std::memory_order_release);
}

void SampleHandover::reclaim() {
    // Usually nothing was handed back: no need for the lock then.
    if (mRetiredRead.load(std::memory_order_relaxed) == mRetiredWrite.load(std::memory_order_acquire)) return;
    Leftovers freed;
    std::lock_guard<std::mutex> guard(mLoaderLock);
    takeRetired(freed);
}

SampleHandover::Leftovers SampleHandover::publish(std::shared_ptr<const Sample> next) {
    std::unique_ptr<Holder> holder;
    if (next) holder.reset(new Holder{std::move(next)});
    Leftovers replaced;
    std::lock_guard<std::mutex> guard(mLoaderLock);
    takeRetired(replaced);
    mLatest = holder ? holder->sample.get() : nullptr;
    // Whatever was still waiting was never seen by the audio thread: it is ours to free.
    replaced.add(
        owned(mIncoming.exchange(holder ? holder.release() : &gNoSample, std::memory_order_acq_rel)));
    return replaced;
}

void SampleHandover::inspect(const std::function<void(const Sample*)>& visit) const {
    std::lock_guard<std::mutex> guard(mLoaderLock);
    visit(mLatest);
}

bool SampleHandover::adopt() {
    if (!mIncoming.load(std::memory_order_relaxed)) return false;
    // Keep room to hand the dropped holder back; if the loaders are behind, adopt next block instead.
    const size_t write = mRetiredWrite.load(std::memory_order_relaxed);
    if (mCurrent && write - mRetiredRead.load(std::memory_order_acquire) == kRetiredCapacity) return false;
    Holder* next = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
    if (!next) return false;
    if (mCurrent) {
        mRetired[write % kRetiredCapacity] = mCurrent;
        mRetiredWrite.store(write + 1, std::memory_order_release);
    }
    mCurrent = next;
    mCurrentSample = next->sample.get(); // null for gNoSample
    return true;
}
