#include "LoaderPool.h"

#include "framework/AudioThread.h"

#include <algorithm>

namespace {
std::mutex gPoolLock;
std::weak_ptr<LoaderPool> gPool;

int poolSize() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}
} // namespace

std::shared_ptr<LoaderPool> LoaderPool::acquire() {
    audiothread::forbid("starting the loader");
    std::lock_guard<std::mutex> guard(gPoolLock);
    std::shared_ptr<LoaderPool> pool = gPool.lock();
    if (!pool) {
        pool = std::make_shared<LoaderPool>(poolSize());
        gPool = pool;
    }
    return pool;
}

LoaderPool::LoaderPool(int threads)
    : mNextTick(Clock::now() + kTickInterval), mNextTickCount(mNextTick.time_since_epoch().count()) {
    for (int i = 0; i < threads; ++i)
        mThreads.emplace_back([this] { serve(); });
}

LoaderPool::~LoaderPool() {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mStopping = true;
        mQueue.clear();
        mTicks.clear();
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

void LoaderPool::post(const void* owner, Task task) {
    audiothread::forbid("posting a load");
    {
        std::lock_guard<std::mutex> guard(mLock);
        mQueue.push_back({owner, std::move(task)});
    }
    mWake.notify_one();
}

void LoaderPool::setTick(const void* owner, Task tick) {
    audiothread::forbid("setting a loader tick");
    {
        std::lock_guard<std::mutex> guard(mLock);
        mTicks.push_back({owner, std::move(tick)});
    }
    mWake.notify_all();
}

bool LoaderPool::busy(const void* owner) const {
    const auto mine = [owner](const Work& work) { return work.owner == owner; };
    return std::any_of(mQueue.begin(), mQueue.end(), mine) ||
           std::find(mRunning.begin(), mRunning.end(), owner) != mRunning.end();
}

bool LoaderPool::waitIdle(const void* owner, Clock::time_point deadline) {
    audiothread::forbid("waiting for loads");
    std::unique_lock<std::mutex> lock(mLock);
    return mFinished.wait_until(lock, deadline, [&] { return !busy(owner); });
}

void LoaderPool::forget(const void* owner) {
    audiothread::forbid("forgetting loads");
    std::unique_lock<std::mutex> lock(mLock);
    const auto mine = [owner](const Work& work) { return work.owner == owner; };
    mQueue.erase(std::remove_if(mQueue.begin(), mQueue.end(), mine), mQueue.end());
    mTicks.erase(std::remove_if(mTicks.begin(), mTicks.end(), mine), mTicks.end());
    mFinished.wait(lock, [&] { return !busy(owner); });
}

bool LoaderPool::takeDueTicks(std::vector<Work>& run) {
    const Clock::time_point now = Clock::now();
    if (mTicks.empty() || now < mNextTick) return false;
    run = mTicks; // a copy: forget() may drop an owner's tick while it runs
    mNextTick = now + kTickInterval;
    mNextTickCount.store(mNextTick.time_since_epoch().count(), std::memory_order_relaxed);
    return true;
}

void LoaderPool::runDueTicks() {
    if (Clock::now().time_since_epoch().count() < mNextTickCount.load(std::memory_order_relaxed)) return;
    std::unique_lock<std::mutex> lock(mLock);
    std::vector<Work> run;
    if (takeDueTicks(run)) runUnlocked(lock, run);
}

void LoaderPool::runUnlocked(std::unique_lock<std::mutex>& lock, const std::vector<Work>& run) {
    for (const Work& work : run)
        mRunning.push_back(work.owner);
    lock.unlock();
    for (const Work& work : run)
        work.task();
    lock.lock();
    for (const Work& work : run)
        mRunning.erase(std::find(mRunning.begin(), mRunning.end(), work.owner));
    mFinished.notify_all();
}

void LoaderPool::serve() {
    std::unique_lock<std::mutex> lock(mLock);
    while (!mStopping) {
        std::vector<Work> run;
        // A due tick goes first: it is short, and frees what the audio thread handed back while files
        // are still queued.
        if (!takeDueTicks(run)) {
            if (mQueue.empty()) {
                if (mTicks.empty())
                    mWake.wait(lock);
                else
                    mWake.wait_until(lock, mNextTick);
                continue;
            }
            run.push_back(std::move(mQueue.front()));
            mQueue.pop_front();
        }
        runUnlocked(lock, run);
    }
}
