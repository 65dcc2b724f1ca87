#include "SampleHandover.h"

namespace {
// Published in place of a sample to say "no sample"; never freed.
Sample gNoSample;

Sample* owned(Sample* sample) {
    return sample == &gNoSample ? nullptr : sample;
}

// Samples are aligned to more than two bytes: the lowest bit of their address is free.
constexpr uintptr_t kHeardBit = 1;
static_assert(alignof(Sample) > 1, "the lowest bit of a sample's address carries the arrival");

Sample* sampleOf(uintptr_t incoming) {
    return reinterpret_cast<Sample*>(incoming & ~kHeardBit);
}
} // namespace

SampleHandover::~SampleHandover() {
    Leftovers retired;
    takeRetired(retired);
    delete owned(sampleOf(mIncoming.load()));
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

SampleHandover::Leftovers SampleHandover::publish(std::unique_ptr<Sample> next, Arrival arrival) {
    Leftovers replaced;
    std::lock_guard<std::mutex> guard(mLoaderLock);
    takeRetired(replaced);
    Sample* raw = next ? next.release() : &gNoSample;
    const uintptr_t incoming =
        reinterpret_cast<uintptr_t>(raw) | (arrival == Arrival::kHeard ? kHeardBit : 0);
    // Whatever was still waiting was never seen by the audio thread: it is ours to free.
    replaced.add(owned(sampleOf(mIncoming.exchange(incoming, std::memory_order_acq_rel))));
    mLatest = owned(raw);
    return replaced;
}

void SampleHandover::inspect(const std::function<void(const Sample*)>& visit) const {
    std::lock_guard<std::mutex> guard(mLoaderLock);
    visit(mLatest);
}

SampleHandover::Adoption SampleHandover::adopt() {
    if (!mIncoming.load(std::memory_order_relaxed)) return Adoption::kNone;
    // Keep room to hand the dropped sample back; if the loaders are behind, adopt next block instead.
    const size_t write = mRetiredWrite.load(std::memory_order_relaxed);
    if (mCurrent && write - mRetiredRead.load(std::memory_order_acquire) == kRetiredCapacity)
        return Adoption::kNone;
    const uintptr_t next = mIncoming.exchange(0, std::memory_order_acq_rel);
    if (!next) return Adoption::kNone;
    if (mCurrent) {
        mRetired[write % kRetiredCapacity] = mCurrent;
        mRetiredWrite.store(write + 1, std::memory_order_release);
    }
    mCurrent = owned(sampleOf(next));
    return mCurrent && (next & kHeardBit) ? Adoption::kHeard : Adoption::kAtRest;
}

void SampleHandover::quieten() {
    // Lock-free: a publish in between only makes the loop look again.
    uintptr_t incoming = mIncoming.load(std::memory_order_relaxed);
    while ((incoming & kHeardBit) &&
           !mIncoming.compare_exchange_weak(incoming, incoming & ~kHeardBit, std::memory_order_acq_rel))
        ;
}
