#include "SampleCache.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <tuple>
#include <utility>

namespace samplecache {

namespace {

struct Key {
    WideString path;
    platform::FileStamp stamp;

    bool operator<(const Key& other) const {
        return std::tie(path, stamp.size, stamp.lastWrite) <
               std::tie(other.path, other.stamp.size, other.stamp.lastWrite);
    }
};

// A decode under way, and what it ended with for those that waited for it.
struct Pending {
    std::condition_variable done;
    bool finished = false;
    int waiting = 0;                  // under the cache's lock
    std::atomic<bool> awaited{false}; // read by the decode between its chunks
    Obtained result;
};

// How often a wait asks whether it is still wanted: a superseded request frees its thread soon after.
constexpr std::chrono::milliseconds kWantedCheck{20};

struct Cache {
    // Runs when the module unloads, after the last loader thread let go of it. That release goes through
    // the dynamic loader, which thread checkers cannot see: taking the lock once shows them the order.
    ~Cache() { const std::lock_guard<std::mutex> lastUser(lock); }

    std::mutex lock;
    std::map<Key, std::weak_ptr<const Sample>> held;
    std::map<Key, std::shared_ptr<Pending>> decoding;

    // Entries whose sound has gone. Under the lock; what expired is already freed.
    void forgetGone() {
        for (auto it = held.begin(); it != held.end();)
            it = it->second.expired() ? held.erase(it) : std::next(it);
    }
};

Cache& cache() {
    static Cache instance;
    return instance;
}

Obtained decodeHere(const Decode& decode, const BetweenChunks& goOn, Pending& pending) {
    try {
        const BetweenChunks betweenChunks = [&] {
            const bool mine = !goOn || goOn(); // called every chunk: it says the thread is moving
            return mine || pending.awaited.load(std::memory_order_relaxed);
        };
        DecodeResult result = decode(betweenChunks);
        if (!result.sample) return {nullptr, result.failure};
        return {std::shared_ptr<const Sample>(std::move(result.sample)), DecodeFailure::kNone};
    } catch (const std::bad_alloc&) {
        return {nullptr, DecodeFailure::kOutOfMemory};
    } catch (...) {
        return {nullptr, DecodeFailure::kUnreadable};
    }
}

} // namespace

Obtained obtain(const WideString& path, const platform::FileStamp& stamp, const Decode& decode,
                const BetweenChunks& goOn, const std::function<bool()>& stillWanted) {
    try {
        Cache& c = cache();
        const Key key{path, stamp};
        std::unique_lock<std::mutex> guard(c.lock);
        for (;;) {
            if (const auto found = c.held.find(key); found != c.held.end())
                if (std::shared_ptr<const Sample> sample = found->second.lock()) return {std::move(sample)};
            const auto under = c.decoding.find(key);
            if (under == c.decoding.end()) break;
            const std::shared_ptr<Pending> pending = under->second;
            ++pending->waiting;
            pending->awaited.store(true, std::memory_order_relaxed);
            bool wanted = true;
            while (!pending->finished && (wanted = !stillWanted || stillWanted()))
                pending->done.wait_for(guard, kWantedCheck);
            pending->awaited.store(--pending->waiting > 0, std::memory_order_relaxed);
            if (!pending->finished) return {nullptr, DecodeFailure::kStopped};
            // A decode stopped by its own request when nobody waited yet: this request decodes anew.
            if (pending->result.failure != DecodeFailure::kStopped) return pending->result;
        }

        const auto pending = std::make_shared<Pending>();
        c.decoding.emplace(key, pending);
        guard.unlock();
        Obtained result = decodeHere(decode, goOn, *pending);
        guard.lock();
        try {
            c.forgetGone();
            if (result.sample) c.held[key] = result.sample;
        } catch (const std::bad_alloc&) {
            // Not kept for sharing: the next request decodes its own copy.
        }
        pending->finished = true;
        if (pending->waiting > 0) pending->result = result;
        c.decoding.erase(key);
        pending->done.notify_all();
        return result;
    } catch (const std::bad_alloc&) {
        return {nullptr, DecodeFailure::kOutOfMemory};
    }
}

} // namespace samplecache
