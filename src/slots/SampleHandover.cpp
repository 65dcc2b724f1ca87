#include "SampleHandover.h"

namespace {
// Published in place of a sample to say "no sample"; never freed.
Sample gNoSample;

Sample* owned(Sample* sample) {
    return sample == &gNoSample ? nullptr : sample;
}
} // namespace

SampleHandover::~SampleHandover() {
    Leftovers retired;
    takeRetired(retired);
    delete owned(mIncoming.load());
    delete mCurrent;
}

void SampleHandover::takeRetired(Leftovers& out) {
    size_t read = mRetiredRead.load(std::memory_order_relaxed);
    const size_t write = mRetiredWrite.load(std::memory_order_acquire);
    for (; read != write; ++read)
        out.add(mRetired[read % kRetiredCapacity]);
    mRetiredRead.store(read, std::memory_order_release);
}

void SampleHandover::reclaim() {
    // Usually nothing was handed back: no need for the lock then.
    if (mRetiredRead.load(std::memory_order_relaxed) == mRetiredWrite.load(std::memory_order_acquire)) return;
    Leftovers freed;
    std::lock_guard<std::mutex> guard(mLoaderLock);
    takeRetired(freed);
}

SampleHandover::Leftovers SampleHandover::publish(std::unique_ptr<Sample> next) {
    Leftovers replaced;
    std::lock_guard<std::mutex> guard(mLoaderLock);
    takeRetired(replaced);
    Sample* raw = next ? next.release() : &gNoSample;
    // Whatever was still waiting was never seen by the audio thread: it is ours to free.
    replaced.add(owned(mIncoming.exchange(raw, std::memory_order_acq_rel)));
    mLatest = owned(raw);
    return replaced;
}

void SampleHandover::inspect(const std::function<void(const Sample*)>& visit) const {
    std::lock_guard<std::mutex> guard(mLoaderLock);
    visit(mLatest);
}

bool SampleHandover::adopt() {
    if (!mIncoming.load(std::memory_order_relaxed)) return false;
    // Keep room to hand the dropped sample back; if the loaders are behind, adopt next block instead.
    const size_t write = mRetiredWrite.load(std::memory_order_relaxed);
    if (mCurrent && write - mRetiredRead.load(std::memory_order_acquire) == kRetiredCapacity) return false;
    Sample* next = mIncoming.exchange(nullptr, std::memory_order_acq_rel);
    if (!next) return false;
    if (mCurrent) {
        mRetired[write % kRetiredCapacity] = mCurrent;
        mRetiredWrite.store(write + 1, std::memory_order_release);
    }
    mCurrent = owned(next);
    return true;
}
