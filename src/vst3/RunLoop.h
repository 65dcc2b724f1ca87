#pragma once
// Linux hosts run their views' events and timers on their own UI thread: the view's frame answers
// queryInterface for IRunLoop, and the plug-in hands it a handler for a file descriptor (its X
// connection) and a timer. Calls in both directions happen on the host's UI thread.
#include "Base.h"

namespace vst3 {

using FileDescriptor = int;
using TimerInterval = uint64; // milliseconds

class IEventHandler : public FUnknown {
  public:
    virtual void PLUGIN_API onFDIsSet(FileDescriptor fd) = 0;
    static constexpr TUID iid = VST3_UID(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};

class ITimerHandler : public FUnknown {
  public:
    virtual void PLUGIN_API onTimer() = 0;
    static constexpr TUID iid = VST3_UID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
};

class IRunLoop : public FUnknown {
  public:
    virtual tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) = 0;
    static constexpr TUID iid = VST3_UID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};

} // namespace vst3
