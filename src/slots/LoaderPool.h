#pragma once
// The module's loader threads: the only threads that read and decode audio files. One pool serves every
// instance: as many threads as cores, at most four, its strength. It starts with its first user and stops
// when the last user lets go, so a module with no instance left runs no thread of ours, but for a thread
// that the system holds in a call: that one ends on its own when the call returns (the module stays in
// memory until then; see platform::ModuleThread).
//
// Work is posted on behalf of an owner (an instance's loader). An owner's work can be waited for; when
// the owner goes, its queued work is dropped and its running work is not waited for: a task must hold
// what it touches. A thread that a task holds without progress for kStuckAfter (an open on a stalled
// share) is replaced, so that other files load on at full strength, up to kMostThreads in all.
//
// Owners may also register a tick, run every kTickInterval on a thread of its own that never reads a
// file: it picks up what the audio thread asked for without a lock or a system call of its own (requests
// flagged in atomics) and frees what it handed back, also while every loader thread is held.
#include "platform/ModuleThread.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class LoaderPool {
  public:
    using Clock = std::chrono::steady_clock;
    using Owner = uint64_t;
    // A task is handed a call that says it is moving: a read calls it between its chunks.
    using Task = std::function<void(const std::function<void()>& progressed)>;
    static constexpr std::chrono::milliseconds kTickInterval{20};
    static constexpr std::chrono::milliseconds kStuckAfter{250};
    static constexpr int kMostThreads = 16;
    // How long stopping the pool waits for the loads it cancelled (each ends at its next chunk) before it
    // lets the threads still in a call end on their own.
    static constexpr std::chrono::milliseconds kStopGrace{5};

    // [UI] The module's pool, started on first use; it stops when the last holder lets go.
    static std::shared_ptr<LoaderPool> acquire();

    explicit LoaderPool(int strength); // starts what threads the system gives; posting retries
    ~LoaderPool(); // drops queued work; joins the threads, but for those still busy after kStopGrace
    LoaderPool(const LoaderPool&) = delete;
    LoaderPool& operator=(const LoaderPool&) = delete;

    // [any] A name for a new owner, never given before.
    static Owner newOwner();

    // [any but audio] Queues `task`, run on a loader thread on behalf of `owner`. Tasks start in order of
    // posting, several at once. False when it cannot be run: no thread could be started, or no memory.
    // Never throws; a task that throws ends there.
    bool post(Owner owner, Task task);
    // [any but audio] Runs `tick` on the tick thread every kTickInterval until forget(owner).
    void setTick(Owner owner, std::function<void()> tick);
    // [any but audio] Waits until the work that `owner` posted before this call has ended, or `deadline`
    // passed; true when it has. Work posted meanwhile does not make the wait longer.
    bool waitIdle(Owner owner, Clock::time_point deadline);
    // [any but audio, never a loader thread] Drops the owner's queued work and tick; waits for its tick
    // if it runs (ticks never read files), never for its running work.
    void forget(Owner owner);

    int threadCount() const;  // [any] loader threads alive now, held ones included
    int strength() const { return mStrength; }

  private:
    struct Work;
    struct Worker;
    struct State;
    struct Tick {
        Owner owner;
        std::function<void()> run;
    };
    static bool startWorker(const std::shared_ptr<State>& state); // under State::lock
    static void serve(const std::shared_ptr<State>& state, const std::shared_ptr<Worker>& worker);
    void runTicks();
    void replaceHeldThreads();

    const int mStrength;
    std::shared_ptr<State> mState; // shared with the loader threads, which may outlive the pool

    std::mutex mTickLock; // guards the ticks and is held while they run
    std::condition_variable mTickWake;
    std::vector<Tick> mTicks;
    bool mTickStop = false;
    platform::ModuleThread mTicker;
};
