#pragma once
// A thread that keeps the module holding this code in memory while it runs. A thread that the system
// holds in a call (an open on a stalled share) may outlive every instance and the host's unloading of
// the module; when the call returns it still finds its code. The system's own code drops the module's
// reference after the thread's last instruction of ours, so the module goes then (or at process exit if
// the call never returns).
#include <cstdint>
#include <functional>

namespace platform {

class ModuleThread {
  public:
    ModuleThread() = default;
    ~ModuleThread() { detach(); } // a thread that was neither joined nor detached ends on its own
    ModuleThread(ModuleThread&& other) noexcept : mHandle(other.mHandle) { other.mHandle = 0; }
    ModuleThread& operator=(ModuleThread&& other) noexcept {
        if (this != &other) {
            detach();
            mHandle = other.mHandle;
            other.mHandle = 0;
        }
        return *this;
    }
    ModuleThread(const ModuleThread&) = delete;
    ModuleThread& operator=(const ModuleThread&) = delete;

    // Runs `body` (which must not throw) on a new thread; false when the system would not start one.
    bool start(std::function<void()> body);
    void join();   // waits for the thread to end
    void detach(); // lets it end on its own
    bool started() const { return mHandle != 0; }

  private:
    uint64_t mHandle = 0; // the system's handle of a started thread; 0 when none
};

} // namespace platform
