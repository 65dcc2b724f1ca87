#pragma once
// The host's side of an open view on Linux: the frame, which makes room when the editor asks for a new
// size, and the run loop it lends the view (IRunLoop): file descriptors watched with poll and timers,
// run by pump on the calling thread, the host's UI thread.
#include "vst3/ComObject.h"
#include "vst3/PlugView.h"
#include "vst3/RunLoop.h"

#include <chrono>
#include <functional>
#include <vector>

namespace host {

class RunLoopFrame final : public vst3::IPlugFrame, public vst3::IRunLoop {
  public:
    // onResize(width, height): the window's inside is to take that size.
    explicit RunLoopFrame(std::function<void(int, int)> onResize = {}) : onResize_(std::move(onResize)) {}

    // --- FUnknown ---
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return references_.add(); }
    vst3::uint32 PLUGIN_API release() override {
        return references_.release([this] { delete this; });
    }

    // --- IPlugFrame ---
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override;

    // --- IRunLoop ---
    vst3::tresult PLUGIN_API registerEventHandler(vst3::IEventHandler* handler,
                                                  vst3::FileDescriptor fd) override;
    vst3::tresult PLUGIN_API unregisterEventHandler(vst3::IEventHandler* handler) override;
    vst3::tresult PLUGIN_API registerTimer(vst3::ITimerHandler* handler,
                                           vst3::TimerInterval milliseconds) override;
    vst3::tresult PLUGIN_API unregisterTimer(vst3::ITimerHandler* handler) override;

    // Runs what is due, for `duration`; `more`, if given, also watches one descriptor of the caller's
    // and is called when it is readable.
    void pump(std::chrono::milliseconds duration, int moreFd = -1, const std::function<void()>& more = {});

    size_t eventHandlers() const { return events_.size(); }
    size_t timers() const { return timers_.size(); }

  private:
    ~RunLoopFrame();
    using Clock = std::chrono::steady_clock;
    struct Event {
        vst3::IEventHandler* handler;
        vst3::FileDescriptor fd;
    };
    struct Timer {
        vst3::ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };

    vst3::ReferenceCount references_;
    std::function<void(int, int)> onResize_;
    std::vector<Event> events_; // each handler counted while registered
    std::vector<Timer> timers_;
};

} // namespace host
