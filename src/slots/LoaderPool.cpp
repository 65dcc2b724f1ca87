#include "LoaderPool.h"

#include "framework/AudioThread.h"

#include <algorithm>
#include <thread>

namespace {
std::mutex gPoolLock;
std::weak_ptr<LoaderPool> gPool;
std::atomic<LoaderPool::Owner> gLastOwner{0};

int poolStrength() {
    const unsigned cores = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(cores, 1u, 4u));
}

constexpr LoaderPool::Owner kNoOwner = 0;
} // namespace

struct LoaderPool::Work {
    Owner owner;
    uint64_t number; // in order of posting
    Task task;
};

struct LoaderPool::Worker {
    platform::ModuleThread thread;
    Owner owner = kNoOwner;             // of the task it runs; kNoOwner when idle
    uint64_t number = 0;                // of the task it runs
    bool held = false;                  // counted in State::held
    std::atomic<Clock::rep> progressed{0}; // when its task last said it moved
};

struct LoaderPool::State {
    explicit State(int strength) : strength(strength) {}
    const int strength;
    std::mutex lock;
    std::condition_variable wake;     // work posted, or stopping
    std::condition_variable finished; // some work finished
    std::deque<Work> queue;
    uint64_t posted = 0; // the number of the last work posted
    std::vector<std::shared_ptr<Worker>> workers; // every loader thread alive
    int held = 0;                                 // workers held by one task for kStuckAfter or longer
    bool stopping = false;
    bool joining = false; // the pool joins the threads that leave now; they leave their entries

    int moving() const { return static_cast<int>(workers.size()) - held; }
};

std::shared_ptr<LoaderPool> LoaderPool::acquire() {
    audiothread::forbid("starting the loader");
    std::lock_guard<std::mutex> guard(gPoolLock);
    std::shared_ptr<LoaderPool> pool = gPool.lock();
    if (!pool) {
        pool = std::make_shared<LoaderPool>(poolStrength());
        gPool = pool;
    }
    return pool;
}

LoaderPool::Owner LoaderPool::newOwner() {
    return ++gLastOwner;
}

LoaderPool::LoaderPool(int strength) : mStrength(strength), mState(std::make_shared<State>(strength)) {
    {
        std::lock_guard<std::mutex> guard(mState->lock);
        for (int i = 0; i < strength; ++i)
            if (!startWorker(mState)) break;
    }
    mTicker.start([this] { runTicks(); });
}

LoaderPool::~LoaderPool() {
    {
        std::lock_guard<std::mutex> guard(mTickLock);
        mTickStop = true;
    }
    mTickWake.notify_all();
    mTicker.join();

    std::deque<Work> dropped;
    std::vector<platform::ModuleThread> leaving;
    {
        std::unique_lock<std::mutex> lock(mState->lock);
        mState->stopping = true;
        mState->joining = true;
        dropped.swap(mState->queue);
        mState->wake.notify_all();
        // Loads whose owners went stop at their next chunk; a thread the system holds in a call does not.
        auto& workers = mState->workers;
        mState->finished.wait_for(lock, kStopGrace, [&] {
            return std::all_of(workers.begin(), workers.end(), [](const auto& w) { return w->owner == kNoOwner; });
        });
        for (const auto& worker : workers)
            if (worker->owner == kNoOwner)
                leaving.push_back(std::move(worker->thread));
            else
                worker->thread.detach(); // it ends on its own, whenever the call returns
        workers.clear();
    }
    for (platform::ModuleThread& thread : leaving)
        thread.join();
}

bool LoaderPool::startWorker(const std::shared_ptr<State>& state) {
    if (static_cast<int>(state->workers.size()) >= kMostThreads) return false;
    try {
        state->workers.push_back(std::make_shared<Worker>());
    } catch (...) {
        return false;
    }
    const std::shared_ptr<Worker>& worker = state->workers.back();
    if (!worker->thread.start([state, worker] { serve(state, worker); })) {
        state->workers.pop_back();
        return false;
    }
    return true;
}

void LoaderPool::serve(const std::shared_ptr<State>& state, const std::shared_ptr<Worker>& self) {
    Worker& worker = *self;
    const std::function<void()> progressed = [&worker] {
        worker.progressed.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    };
    std::unique_lock<std::mutex> lock(state->lock);
    // A thread beyond the strength (one that replaced a held thread, which came back) leaves when idle.
    while (!state->stopping && state->moving() <= state->strength) {
        if (state->queue.empty()) {
            state->wake.wait(lock);
            continue;
        }
        Task task = std::move(state->queue.front().task);
        worker.owner = state->queue.front().owner;
        worker.number = state->queue.front().number;
        state->queue.pop_front();
        progressed();
        lock.unlock();
        try {
            task(progressed);
        } catch (...) {
            // A task reports its own failures; nothing may end the host's process from here.
        }
        task = nullptr; // what it held goes outside the lock
        lock.lock();
        worker.owner = kNoOwner;
        if (worker.held) {
            worker.held = false;
            --state->held;
        }
        state->finished.notify_all();
    }
    state->finished.notify_all();
    if (state->joining) return; // the pool joins it, or has let it go
    auto& workers = state->workers;
    const auto entry = std::find(workers.begin(), workers.end(), self);
    if (entry != workers.end()) {
        (*entry)->thread.detach();
        workers.erase(entry);
    }
}

bool LoaderPool::post(Owner owner, Task task) {
    audiothread::forbid("posting a load");
    {
        std::lock_guard<std::mutex> guard(mState->lock);
        if (mState->moving() < mStrength) startWorker(mState); // one that failed to start, tried again
        if (mState->workers.empty()) return false;
        try {
            mState->queue.push_back({owner, mState->posted + 1, std::move(task)});
            ++mState->posted;
        } catch (...) {
            return false;
        }
    }
    mState->wake.notify_one();
    return true;
}

void LoaderPool::setTick(Owner owner, std::function<void()> tick) {
    audiothread::forbid("setting a loader tick");
    std::lock_guard<std::mutex> guard(mTickLock);
    mTicks.push_back({owner, std::move(tick)});
    if (!mTicker.started()) mTicker.start([this] { runTicks(); });
}

bool LoaderPool::waitIdle(Owner owner, Clock::time_point deadline) {
    audiothread::forbid("waiting for loads");
    std::unique_lock<std::mutex> lock(mState->lock);
    const uint64_t last = mState->posted;
    const auto earlier = [&](Owner of, uint64_t number) { return of == owner && number <= last; };
    return mState->finished.wait_until(lock, deadline, [&] {
        const auto& queue = mState->queue;
        const auto& workers = mState->workers;
        return std::none_of(queue.begin(), queue.end(), [&](const Work& w) { return earlier(w.owner, w.number); }) &&
               std::none_of(workers.begin(), workers.end(),
                            [&](const auto& w) { return earlier(w->owner, w->number); });
    });
}

void LoaderPool::forget(Owner owner) {
    audiothread::forbid("forgetting loads");
    {
        std::lock_guard<std::mutex> guard(mTickLock); // waits for a tick that runs
        mTicks.erase(std::remove_if(mTicks.begin(), mTicks.end(), [&](const Tick& tick) { return tick.owner == owner; }),
                     mTicks.end());
    }
    // Dropped tasks hold no last reference: the owner still holds what they would load into.
    std::lock_guard<std::mutex> guard(mState->lock);
    auto& queue = mState->queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(), [&](const Work& work) { return work.owner == owner; }),
                queue.end());
}

int LoaderPool::threadCount() const {
    std::lock_guard<std::mutex> guard(mState->lock);
    return static_cast<int>(mState->workers.size());
}

void LoaderPool::runTicks() {
    std::unique_lock<std::mutex> lock(mTickLock);
    Clock::time_point next = Clock::now() + kTickInterval;
    while (!mTickStop) {
        if (mTickWake.wait_until(lock, next) != std::cv_status::timeout) continue;
        next = std::max(next + kTickInterval, Clock::now());
        for (const Tick& tick : mTicks) {
            try {
                tick.run();
            } catch (...) {
                // A tick that failed tries again at the next one.
            }
        }
        replaceHeldThreads();
    }
}

void LoaderPool::replaceHeldThreads() {
    const Clock::rep stuckSince = (Clock::now() - kStuckAfter).time_since_epoch().count();
    std::lock_guard<std::mutex> guard(mState->lock);
    for (const auto& worker : mState->workers)
        if (worker->owner != kNoOwner && !worker->held &&
            worker->progressed.load(std::memory_order_relaxed) < stuckSince) {
            worker->held = true;
            ++mState->held;
        }
    while (mState->moving() < mStrength && startWorker(mState)) {
    }
}
