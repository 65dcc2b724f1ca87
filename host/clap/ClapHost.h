#pragma once
// The host an instance lives in: our name, the host extensions the plug-in may ask for (timers run when
// the host runs its main-thread work: between blocks, and after each step of the lifecycle), and a thread
// check that records every call of the plug-in into the host made on a thread where that call must not be.
// The thread that makes it is the main thread; the audio thread is named by whoever runs process().
#include "clap/Plugin.h"
#include "com/ComPtr.h"
#include "vst3/RunLoop.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace host {

class ClapHost {
  public:
    explicit ClapHost(const std::string& name);
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap::Host* host() const { return &host_; }
    // [main] The instance whose main-thread callback the host runs (one per host).
    void setPlugin(const clap::Plugin* plugin) { plugin_ = plugin; }
    // The audio thread from now on (none: a default id).
    void setAudioThread(std::thread::id id) { audioThread_.store(id); }

    bool isMainThread() const { return std::this_thread::get_id() == mainThread_; }
    bool isAudioThread() const { return std::this_thread::get_id() == audioThread_.load(); }

    // [main] What the plug-in asked to have run on the main thread: its on_main_thread if it asked for
    // that since, and its timers that are due (clap.timer-support).
    void runMainThreadWork();
    size_t timers() const { return timers_.size(); }

    // Every call the plug-in made on a thread where it must not, named ("params.rescan off the main
    // thread"); empty when none was.
    std::vector<std::string> threadViolations() const;

    // The editor's window while one is open (null: none): the run loop that watches the plug-in's file
    // descriptors (clap.posix-fd-support) and runs the host's main-thread work every few milliseconds
    // (none on Windows), and how the window makes room for a size the editor asks for (clap.gui).
    struct EditorWindow {
        vst3::IRunLoop* runLoop;
        std::function<bool(uint32_t, uint32_t)> resize;
    };
    void setEditorWindow(const EditorWindow* window);

    // What the plug-in told the host, counted.
    int noteNameChanges() const { return noteNameChanges_.load(); }
    int dirtyMarks() const { return dirtyMarks_.load(); }
    int parameterRescans() const { return parameterRescans_.load(); }
    int restartRequests() const { return restartRequests_.load(); }

  private:
    static ClapHost& of(const clap::Host* host) { return *static_cast<ClapHost*>(host->hostData); }
    static const void* extension(const clap::Host* host, const char* id);

    // Records a violation; lock-free, for any thread.
    void violated(const char* what);
    void mainThreadOnly(const char* what) {
        if (!isMainThread()) violated(what);
    }

    std::string name_;
    clap::Host host_{};
    const clap::Plugin* plugin_ = nullptr;
    const std::thread::id mainThread_ = std::this_thread::get_id();
    std::atomic<std::thread::id> audioThread_{};
    std::atomic<bool> callbackRequested_{false};
    std::atomic<int> noteNameChanges_{0}, dirtyMarks_{0}, parameterRescans_{0}, restartRequests_{0};
    struct Timer {
        clap::Id id;
        std::chrono::milliseconds period;
        std::chrono::steady_clock::time_point due;
    };
    std::vector<Timer> timers_; // [main]
    struct WatchedFd {
        int fd;
        ComPtr<vst3::IEventHandler> handler;
    };
    bool watchFd(int fd);
    bool unwatchFd(int fd);
    std::vector<WatchedFd> fds_; // [main]
    const EditorWindow* editor_ = nullptr;
    ComPtr<vst3::ITimerHandler> tick_;
    clap::Id nextTimerId_ = 1;
    std::atomic<uint32_t> violationCount_{0};
    std::array<std::atomic<const char*>, 32> violations_{};
};

} // namespace host
