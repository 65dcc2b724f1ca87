#include "RunLoopFrame.h"

#include <poll.h>

#include <algorithm>

namespace host {

using namespace vst3;

RunLoopFrame::~RunLoopFrame() {
    for (const Event& e : events_)
        e.handler->release();
    for (const Timer& t : timers_)
        t.handler->release();
}

tresult PLUGIN_API RunLoopFrame::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    return handOut(*this, interfaceOf<IPlugFrame, IRunLoop>(this, iid), obj);
}

tresult PLUGIN_API RunLoopFrame::resizeView(IPlugView* view, ViewRect* size) {
    if (!view || !size) return kInvalidArgument;
    if (onResize_) onResize_(size->getWidth(), size->getHeight());
    return view->onSize(size);
}

tresult PLUGIN_API RunLoopFrame::registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
    if (!handler || fd < 0) return kInvalidArgument;
    handler->addRef();
    events_.push_back({handler, fd});
    return kResultOk;
}

tresult PLUGIN_API RunLoopFrame::unregisterEventHandler(IEventHandler* handler) {
    const auto found =
        std::find_if(events_.begin(), events_.end(), [&](const Event& e) { return e.handler == handler; });
    if (found == events_.end()) return kInvalidArgument;
    events_.erase(found);
    handler->release();
    return kResultOk;
}

tresult PLUGIN_API RunLoopFrame::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
    if (!handler || milliseconds == 0) return kInvalidArgument;
    handler->addRef();
    const std::chrono::milliseconds interval(milliseconds);
    timers_.push_back({handler, interval, Clock::now() + interval});
    return kResultOk;
}

tresult PLUGIN_API RunLoopFrame::unregisterTimer(ITimerHandler* handler) {
    const auto found =
        std::find_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.handler == handler; });
    if (found == timers_.end()) return kInvalidArgument;
    timers_.erase(found);
    handler->release();
    return kResultOk;
}

void RunLoopFrame::pump(std::chrono::milliseconds duration, int moreFd, const std::function<void()>& more) {
    const Clock::time_point end = Clock::now() + duration;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        Clock::time_point wake = end;
        for (const Timer& t : timers_)
            wake = std::min(wake, t.due);
        std::vector<pollfd> fds;
        for (const Event& e : events_)
            fds.push_back({e.fd, POLLIN, 0});
        if (moreFd >= 0) fds.push_back({moreFd, POLLIN, 0});
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count();
        poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(0, wait)));

        // A handler may register or unregister others: each is looked up again before it runs.
        for (const pollfd& fd : fds) {
            if (!(fd.revents & (POLLIN | POLLHUP))) continue;
            if (fd.fd == moreFd && more) {
                more();
                continue;
            }
            const auto e =
                std::find_if(events_.begin(), events_.end(), [&](const Event& x) { return x.fd == fd.fd; });
            if (e != events_.end()) {
                IEventHandler* handler = e->handler;
                handler->addRef();
                handler->onFDIsSet(fd.fd);
                handler->release();
            }
        }
        now = Clock::now();
        for (size_t i = 0; i < timers_.size(); ++i) {
            if (now < timers_[i].due) continue;
            timers_[i].due = now + timers_[i].interval;
            ITimerHandler* handler = timers_[i].handler;
            handler->addRef();
            handler->onTimer();
            handler->release();
        }
    }
}

} // namespace host
