#include "SampleHandover.h"

#include <new>

namespace {
// Published to say "no sample", so that doing so needs no memory; never freed.
SampleHandover::Holder gNoSample;

SampleHandover::Holder* owned(SampleHandover::Holder* holder) {
    return holder == &gNoSample ? nullptr : holder;
}

// Holders are aligned to more than two bytes: the lowest bit of their address is free.
constexpr uintptr_t kHeardBit = 1;
static_assert(alignof(SampleHandover::Holder) > 1, "the lowest bit of a holder's address carries the arrival");

SampleHandover::Holder* holderOf(uintptr_t incoming) {
    return reinterpret_cast<SampleHandover::Holder*>(incoming & ~kHeardBit);
}
} // namespace

SampleHandover::~SampleHandover() {
    Leftovers retired;
    takeRetired(retired);
    delete owned(holderOf(mIncoming.load()));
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

SampleHandover::Leftovers SampleHandover::publish(std::shared_ptr<const Sample> next, Arrival arrival) {
    std::unique_ptr<Holder> holder;
    if (next) holder.reset(new Holder{std::move(next)});
    Leftovers replaced;
    std::lock_guard<std::mutex> guard(mLoaderLock);
    takeRetired(replaced);
    mLatest = holder ? holder->sample.get() : nullptr;
    Holder* raw = holder ? holder.release() : &gNoSample;
    const uintptr_t incoming =
        reinterpret_cast<uintptr_t>(raw) | (arrival == Arrival::kHeard ? kHeardBit : 0);
    // Whatever was still waiting was never seen by the audio thread: it is ours to free.
    replaced.add(owned(holderOf(mIncoming.exchange(incoming, std::memory_order_acq_rel))));
    return replaced;
}

void SampleHandover::inspect(const std::function<void(const Sample*)>& visit) const {
    std::lock_guard<std::mutex> guard(mLoaderLock);
    visit(mLatest);
}

SampleHandover::Adoption SampleHandover::adopt() {
    if (!mIncoming.load(std::memory_order_relaxed)) return Adoption::kNone;
    // Keep room to hand the dropped holder back; if the loaders are behind, adopt next block instead.
    const size_t write = mRetiredWrite.load(std::memory_order_relaxed);
    if (mCurrent && write - mRetiredRead.load(std::memory_order_acquire) == kRetiredCapacity)
        return Adoption::kNone;
    const uintptr_t next = mIncoming.exchange(0, std::memory_order_acq_rel);
    if (!next) return Adoption::kNone;
    if (mCurrent) {
        mRetired[write % kRetiredCapacity] = mCurrent;
        mRetiredWrite.store(write + 1, std::memory_order_release);
    }
    mCurrent = holderOf(next);
    mCurrentSample = mCurrent->sample.get(); // null for gNoSample
    return mCurrentSample && (next & kHeardBit) ? Adoption::kHeard : Adoption::kAtRest;
}

void SampleHandover::quieten() {
    // Lock-free: a publish in between only makes the loop look again.
    uintptr_t incoming = mIncoming.load(std::memory_order_relaxed);
    while ((incoming & kHeardBit) &&
           !mIncoming.compare_exchange_weak(incoming, incoming & ~kHeardBit, std::memory_order_acq_rel))
        ;
}
