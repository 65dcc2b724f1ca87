#pragma once
// The module's loader threads: the only threads that read and decode audio files. One small pool serves
// every instance (as many threads as cores, at most four). It starts with its first user and is stopped
// and joined when the last user lets go, so a module with no instance left runs no thread of ours, and
// nothing is ever joined from the library's entry point.
//
// Work is posted on behalf of an owner (an instance's loader); an owner's work can be waited for, or
// dropped and waited out when the owner goes away. Owners may also register a tick that runs on a loader
// thread every kTickInterval: it picks up what the audio thread asked for without a lock or a system call
// of its own (requests flagged in atomics) and frees what it handed back.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class LoaderPool {
  public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kTickInterval{20};

    // [UI] The module's pool, started on first use; it stops when the last holder lets go.
    static std::shared_ptr<LoaderPool> acquire();

    explicit LoaderPool(int threads);
    ~LoaderPool(); // joins the threads; queued work is dropped
    LoaderPool(const LoaderPool&) = delete;
    LoaderPool& operator=(const LoaderPool&) = delete;

    // [any but audio] Queues `task`, run on a loader thread on behalf of `owner`. Tasks run in order of
    // posting, several at once.
    void post(const void* owner, Task task);
    // [any but audio] Runs `tick` on a loader thread every kTickInterval until forget(owner).
    void setTick(const void* owner, Task tick);
    // [any but audio] Waits until `owner` has nothing queued or running, or `deadline` passed; true when
    // it is idle.
    bool waitIdle(const void* owner, Clock::time_point deadline);
    // [any but audio, never a loader thread] Drops the owner's queued work and tick, then waits for the
    // work of the owner that is running.
    void forget(const void* owner);

    // [loader] Runs the ticks now if they are due: a long load calls this between its chunks, so that
    // ticks keep their pace while every loader thread is busy.
    void runDueTicks();

    int threadCount() const { return static_cast<int>(mThreads.size()); }

  private:
    struct Work {
        const void* owner;
        Task task;
    };
    void serve();
    bool busy(const void* owner) const;        // under mLock
    bool takeDueTicks(std::vector<Work>& run); // under mLock
    void runUnlocked(std::unique_lock<std::mutex>& lock, const std::vector<Work>& run);

    mutable std::mutex mLock;
    std::condition_variable mWake;     // work posted, tick due, or stopping
    std::condition_variable mFinished; // some work finished
    std::deque<Work> mQueue;
    std::vector<Work> mTicks;
    std::vector<const void*> mRunning; // the owner of every task running now
    Clock::time_point mNextTick;
    std::atomic<Clock::rep> mNextTickCount; // mNextTick, readable without the lock
    bool mStopping = false;
    std::vector<std::thread> mThreads;
};
