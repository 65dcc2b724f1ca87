/*
 * Hands one job at a time to a worker thread through job_, done_ and quit_, all guarded by mutex_;
 * run publishes the job and waits, loop executes it unlocked and signals back.
 */
#include "AudioThread.h"

namespace host {

// thread_ is declared last, so the mutex and flags exist before loop starts.
AudioThread::AudioThread(ClapHost& host) : host_(host), thread_([this] { loop(); }) {
    host_.setAudioThread(thread_.get_id());
}

AudioThread::~AudioThread() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    thread_.join();
    host_.setAudioThread(std::thread::id());
}

void AudioThread::run(const std::function<void()>& job) {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        job_ = &job;
        done_ = false;
        changed_.notify_all();
        changed_.wait(lock, [this] { return done_; });
        job_ = nullptr;
    }
    host_.runMainThreadWork();
}

void AudioThread::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || (job_ && !done_); });
        if (quit_) return;
        // The reference stays valid because run waits for done_ before returning to the job's
        // owner.
        const std::function<void()>& job = *job_;
        lock.unlock();
        job();
        lock.lock();
        done_ = true;
        changed_.notify_all();
    }
}

} // namespace host
