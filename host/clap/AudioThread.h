#pragma once
// The host's audio thread: runs one job at a time for the main thread, which waits for each and then
// runs what the plug-in asked to have run on the main thread meanwhile. The host's thread check knows it
// as the audio thread while it exists.
#include "ClapHost.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

class AudioThread {
  public:
    explicit AudioThread(ClapHost& host);
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    // [main] Runs the job on the audio thread and returns once it has.
    void run(const std::function<void()>& job);

  private:
    void loop();

    ClapHost& host_;
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool quit_ = false;
    std::thread thread_;
};

} // namespace host
