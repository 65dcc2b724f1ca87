#pragma once
// The CLAP host's main loop as the run loop that the Linux editor expects of a VST3 host's frame: file
// descriptors through clap.posix-fd-support, timers through clap.timer-support. The plug-in passes the
// host's calls back (onFd, onTimer). The frame answers only for the run loop and never resizes: the
// editor asks for room through clap.gui. [main] throughout; the object lives as long as the plug-in, so
// its reference count is not kept.
#include "clap/PosixFdSupport.h"
#include "clap/TimerSupport.h"
#include "vst3/PlugView.h"
#include "vst3/RunLoop.h"

#include <map>

class HostRunLoop final : public vst3::IPlugFrame, public vst3::IRunLoop {
  public:
    // [main] From init on; available() is false unless the host has both extensions.
    void bind(const clap::Host* host);
    bool available() const { return mFds && mTimers; }

    void onFd(int fd);
    void onTimer(clap::Id timerId);

    // --- FUnknown ---
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return 1; }
    vst3::uint32 PLUGIN_API release() override { return 1; }

    // --- IPlugFrame ---
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView*, vst3::ViewRect*) override {
        return vst3::kResultFalse;
    }

    // --- IRunLoop --- A handler is counted while registered.
    vst3::tresult PLUGIN_API registerEventHandler(vst3::IEventHandler* handler, vst3::FileDescriptor fd) override;
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult PLUGIN_API registerTimer(vst3::ITimerHandler* handler, vst3::TimerInterval milliseconds) override;
    vst3::tresult PLUGIN_API unregisterTimer(vst3::ITimerHandler* handler) override;

  private:
    const clap::Host* mHost = nullptr;
    const clap::HostPosixFdSupport* mFds = nullptr;
    const clap::HostTimerSupport* mTimers = nullptr;
    std::map<int, vst3::IEventHandler*> mEventHandlers;       // by descriptor
    std::map<clap::Id, vst3::ITimerHandler*> mTimerHandlers; // by the host's timer id
};
