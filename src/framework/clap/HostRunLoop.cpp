/*
 * Lends the host's main loop to the editor: handlers register here, the host is asked for a
 * descriptor watch or a timer, and its later calls are looked up in two maps and passed on. bind
 * must come first, since without the host's extensions each registration is refused. A map entry
 * owns one reference to its handler, taken on registering and given back on unregistering.
 */
#include "HostRunLoop.h"

#include "vst3/ComObject.h"

#include <limits>

using namespace vst3;

namespace {
// Calls `call` on a handler that may unregister itself, and so lose its last reference, meanwhile.
template <typename Handler, typename Call> void callHeld(Handler* handler, Call call) {
    // The handler arrives as a plain pointer, copied out of the map entry, because the call may
    // erase that entry. The caller's iterator must not be used afterwards.
    handler->addRef();
    call(*handler);
    handler->release();
}
} // namespace

void HostRunLoop::bind(const clap::Host* host) {
    mHost = host;
    if (!host || !host->getExtension) return;
    mFds = static_cast<const clap::HostPosixFdSupport*>(host->getExtension(host, clap::kExtPosixFdSupport));
    mTimers = static_cast<const clap::HostTimerSupport*>(host->getExtension(host, clap::kExtTimerSupport));
    // An extension that lacks one of the two functions counts as absent, so the other methods need
    // to test only the table pointer.
    if (mFds && (!mFds->registerFd || !mFds->unregisterFd)) mFds = nullptr;
    if (mTimers && (!mTimers->registerTimer || !mTimers->unregisterTimer)) mTimers = nullptr;
}

void HostRunLoop::onFd(int fd) {
    const auto found = mEventHandlers.find(fd);
    // An event for a descriptor that has been unregistered meanwhile finds no entry and is
    // dropped.
    if (found == mEventHandlers.end()) return;
    callHeld(found->second, [fd](IEventHandler& handler) { handler.onFDIsSet(fd); });
}

void HostRunLoop::onTimer(clap::Id timerId) {
    const auto found = mTimerHandlers.find(timerId);
    if (found == mTimerHandlers.end()) return;
    callHeld(found->second, [](ITimerHandler& handler) { handler.onTimer(); });
}

tresult PLUGIN_API HostRunLoop::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = interfaceOf<IPlugFrame, IRunLoop>(this, iid);
    return *obj ? kResultOk : kNoInterface;
}

tresult PLUGIN_API HostRunLoop::registerEventHandler(IEventHandler* handler, FileDescriptor fd) {
    // A descriptor can have one handler only; a second registration is refused instead of
    // replacing the first, whose reference would be lost.
    if (!handler || fd < 0 || !mFds || mEventHandlers.count(fd)) return kInvalidArgument;
    // The host is asked before the reference is taken, so a refusal leaves nothing to undo.
    if (!mFds->registerFd(mHost, fd, clap::kPosixFdRead)) return kResultFalse;
    handler->addRef();
    mEventHandlers[fd] = handler;
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterEventHandler(IEventHandler* handler) {
    bool found = false;
    // One handler may watch several descriptors, so the loop goes through the whole map and gives
    // back one reference per entry. The entry is erased before release, which may destroy the
    // handler.
    for (auto it = mEventHandlers.begin(); it != mEventHandlers.end();) {
        if (it->second != handler) {
            ++it;
            continue;
        }
        mFds->unregisterFd(mHost, it->first);
        it = mEventHandlers.erase(it);
        handler->release();
        found = true;
    }
    return found ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API HostRunLoop::registerTimer(ITimerHandler* handler, TimerInterval milliseconds) {
    if (!handler || milliseconds == 0 || !mTimers) return kInvalidArgument;
    // Longer periods are capped, not cut to their low 32 bits: 5000000000 ms becomes 4294967295,
    // where a bare cast would give 705032704.
    const auto period = static_cast<uint32_t>(
        std::min<TimerInterval>(milliseconds, std::numeric_limits<uint32_t>::max()));
    clap::Id id = clap::kInvalidId;
    if (!mTimers->registerTimer(mHost, period, &id) || id == clap::kInvalidId) return kResultFalse;
    handler->addRef();
    mTimerHandlers[id] = handler;
    return kResultOk;
}

tresult PLUGIN_API HostRunLoop::unregisterTimer(ITimerHandler* handler) {
    bool found = false;
    for (auto it = mTimerHandlers.begin(); it != mTimerHandlers.end();) {
        if (it->second != handler) {
            ++it;
            continue;
        }
        // The same handler may own several timers; each is stopped at the host by its id before
        // the entry goes, because the id is kept nowhere else.
        mTimers->unregisterTimer(mHost, it->first);
        it = mTimerHandlers.erase(it);
        handler->release();
        found = true;
    }
    return found ? kResultOk : kInvalidArgument;
}
