#include "platform/BackgroundThread.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

class Threads {
  public:
    bool run(std::function<void()> work, std::function<void()> stop) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mUnloading) return false;
        joinFinished();
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // A new thread starts with its creator's signal mask.
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        try {
            mRunning.push_back({std::thread([work = std::move(work), finished] {
                                    work();
                                    finished->store(true);
                                }),
                                std::move(stop), finished});
        } catch (const std::system_error&) {
            pthread_sigmask(SIG_SETMASK, &before, nullptr);
            return false;
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        return true;
    }

    // The module unloads (or the process exits). Joined without the lock: a thread that starts another
    // (a file manager's fallback) is refused instead of waiting for it.
    ~Threads() {
        std::list<Running> running;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mUnloading = true;
            running.swap(mRunning);
        }
        for (Running& r : running)
            if (!r.finished->load()) r.stop();
        for (Running& r : running)
            r.thread.join();
    }

  private:
    struct Running {
        std::thread thread;
        std::function<void()> stop;
        std::shared_ptr<std::atomic<bool>> finished;
    };

    void joinFinished() {
        for (auto it = mRunning.begin(); it != mRunning.end();) {
            if (it->finished->load()) {
                it->thread.join();
                it = mRunning.erase(it);
            } else {
                ++it;
            }
        }
    }

    std::mutex mMutex;
    std::list<Running> mRunning;
    bool mUnloading = false;
};

Threads threads;

} // namespace

bool runInBackground(std::function<void()> work, std::function<void()> stop) {
    return threads.run(std::move(work), std::move(stop));
}

} // namespace platform
