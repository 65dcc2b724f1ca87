#pragma once
// Hands decoded samples from loading threads to the audio thread without locks on the audio side, and
// lets go of replaced samples only once the audio thread has let go of them.
//
// Samples are shared (one copy per sound in the process): each publish wraps its reference in a holder of
// its own, which the audio thread reads through a plain pointer. Loaders publish under a mutex of their
// own. The audio thread takes the newest published holder with one atomic exchange at a block boundary
// and passes the one it drops back through a small single-producer ring; the loader threads free what
// they find there (at the next publish or reclaim), and with it, when that was the last holder, the
// sample. No reference is dropped on the audio thread, nor under a lock: what the lock gave up goes after.
// A published sample may ask to be heard as soon as it is adopted (a step heard by ear); the wish travels
// in the published pointer's lowest bit, so that it always comes with the sample it belongs to.
#include "Sample.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class SampleHandover {
  public:
    SampleHandover() = default;
    ~SampleHandover(); // the audio thread must be stopped
    SampleHandover(const SampleHandover&) = delete;
    SampleHandover& operator=(const SampleHandover&) = delete;

    static constexpr size_t kRetiredCapacity = 4; // two adoptions at most between two publishes

    // One reference to a published sample (null: no sample).
    struct Holder {
        std::shared_ptr<const Sample> sample;
    };

    // What a publish took out: the holders it replaced, let go of when this goes. Keep it past any lock
    // held around publish(), so that hundreds of megabytes are not freed while others wait.
    class Leftovers {
      public:
        void add(Holder* holder) { mHolders[mCount++].reset(holder); }

      private:
        std::array<std::unique_ptr<Holder>, kRetiredCapacity + 1> mHolders;
        size_t mCount = 0;
    };

    // How the audio thread is to take over a published content.
    enum class Arrival : uint8_t {
        kAtRest, // silent until the next note
        kHeard,  // played once from its first frame, from the block that adopts it
    };
    // What an adoption found.
    enum class Adoption : uint8_t { kNone, kAtRest, kHeard };

    // [loader] Makes `next` (null: no sample) the slot's content from the audio thread's next block on.
    // Throws std::bad_alloc (nothing changed) when the holder of a sample cannot be had; "no sample"
    // needs none.
    [[nodiscard]] Leftovers publish(std::shared_ptr<const Sample> next, Arrival arrival = Arrival::kAtRest);
    // [loader] Frees the samples that the audio thread has handed back.
    void reclaim();

    // [UI][loader] Looks at the most recently published content (null: no sample) under the loaders' lock.
    void inspect(const std::function<void(const Sample*)>& visit) const;

    // [audio] Takes over a newly published content, if any, and says how it arrives.
    Adoption adopt();
    // [audio] A content published but not yet adopted arrives at rest: a wish to hear it is out of date
    // once the audio thread comes to rest (a stop, a start, a bypass).
    void quieten();
    // [audio] The content the audio thread plays.
    const Sample* current() const { return mCurrentSample; }

  private:
    void takeRetired(Leftovers& out); // under mLoaderLock

    mutable std::mutex mLoaderLock;
    const Sample* mLatest = nullptr; // loaders' view; held by one of the holders below

    // Published, not yet adopted (or the stand-in for no sample), with kHeardBit when it is to be heard.
    std::atomic<uintptr_t> mIncoming{0};
    Holder* mCurrent = nullptr;             // audio thread's
    const Sample* mCurrentSample = nullptr; // mCurrent's, or null

    std::array<Holder*, kRetiredCapacity> mRetired{};
    std::atomic<size_t> mRetiredWrite{0}; // advanced by the audio thread
    std::atomic<size_t> mRetiredRead{0};  // advanced by loaders
};
