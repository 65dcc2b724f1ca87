/*
 * Acts as the host that a CLAP plug-in talks to: the callback table, the extensions on offer, and
 * a record of what the plug-in asked for. A requested callback only sets a flag; runMainThreadWork
 * carries it out later, together with the timers that are due. While an editor window with a run
 * loop is set, that loop calls runMainThreadWork at a steady tick and passes on readable
 * descriptors. Calls on the wrong thread are noted in violations_ and then handled as usual.
 */
#include "ClapHost.h"

#include "clap/AudioPorts.h"
#include "clap/Gui.h"
#include "clap/Latency.h"
#include "clap/Log.h"
#include "clap/NoteName.h"
#include "clap/NotePorts.h"
#include "clap/Params.h"
#include "clap/PosixFdSupport.h"
#include "clap/State.h"
#include "clap/ThreadCheck.h"
#include "clap/TimerSupport.h"
#include "com/HostObject.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace host {

namespace {

// The run loop's handlers: a descriptor of the plug-in's that became readable, the host's periodic work.
class FdHandler final : public HostObject<vst3::IEventHandler> {
  public:
    explicit FdHandler(std::function<void(int)> onFd) : onFd_(std::move(onFd)) {}
    void PLUGIN_API onFDIsSet(vst3::FileDescriptor fd) override { onFd_(fd); }

  private:
    std::function<void(int)> onFd_;
};

class TickHandler final : public HostObject<vst3::ITimerHandler> {
  public:
    explicit TickHandler(std::function<void()> onTick) : onTick_(std::move(onTick)) {}
    void PLUGIN_API onTimer() override { onTick_(); }

  private:
    std::function<void()> onTick_;
};

// Sets how finely plug-in timers run under an editor: one with a 3 ms period fires at most once
// per tick, about every 10 ms.
constexpr vst3::TimerInterval kTickMs = 10;

} // namespace

// host_ points at this object and at the text of name_, so neither may move while a plug-in holds
// the table.
ClapHost::ClapHost(const std::string& name) : name_(name) {
    host_.clapVersion = clap::kVersion;
    host_.hostData = this;
    host_.name = name_.c_str();
    // The product's identity, from the build (cmake/ProductIdentity.cmake).
    host_.vendor = TESSIVAR_VENDOR;
    host_.url = TESSIVAR_VENDOR_URL;
    host_.version = TESSIVAR_VERSION;
    host_.getExtension = &ClapHost::extension;
    // The request is counted, and no restart is made here.
    host_.requestRestart = [](const clap::Host* h) { ++of(h).restartRequests_; };
    // Processing runs whenever the host renders: nothing to start.
    host_.requestProcess = [](const clap::Host*) {};
    // CLAP allows this call from any thread, hence the atomic flag and the deferred work.
    host_.requestCallback = [](const clap::Host* h) { of(h).callbackRequested_.store(true); };
}

// The tables are static and shared by all ClapHost objects, so each callback that needs its host
// finds it through the pointer it is passed. An unknown id gives null, which tells the plug-in
// that the extension is not there.
const void* ClapHost::extension(const clap::Host*, const char* id) {
    static const clap::HostThreadCheck threadCheck{
        [](const clap::Host* h) { return of(h).isMainThread(); },
        [](const clap::Host* h) { return of(h).isAudioThread(); },
    };
    static const clap::HostLog log{[](const clap::Host* h, int32_t severity, const char* message) {
        std::fprintf(stderr, "%s: %s (severity %d)\n", of(h).name_.c_str(), message ? message : "",
                     static_cast<int>(severity));
    }};
    static const clap::HostParams params{
        [](const clap::Host* h, uint32_t) {
            of(h).mainThreadOnly("params.rescan off the main thread");
            ++of(h).parameterRescans_;
        },
        [](const clap::Host* h, clap::Id, uint32_t) {
            of(h).mainThreadOnly("params.clear off the main thread");
        },
        [](const clap::Host* h) {
            // CLAP allows this from any thread except the audio thread, so that one case is
            // checked instead of requiring the main thread.
            if (of(h).isAudioThread()) of(h).violated("params.request_flush on the audio thread");
        },
    };
    static const clap::HostState state{[](const clap::Host* h) {
        of(h).mainThreadOnly("state.mark_dirty off the main thread");
        ++of(h).dirtyMarks_;
    }};
    static const clap::HostNoteName noteName{[](const clap::Host* h) {
        of(h).mainThreadOnly("note_name.changed off the main thread");
        ++of(h).noteNameChanges_;
    }};
    static const clap::HostAudioPorts audioPorts{
        [](const clap::Host* h, uint32_t) {
            of(h).mainThreadOnly("audio_ports.is_rescan_flag_supported off the main thread");
            // No rescan flag is supported, whichever one is asked about.
            return false;
        },
        [](const clap::Host* h, uint32_t) { of(h).mainThreadOnly("audio_ports.rescan off the main thread"); },
    };
    static const clap::HostNotePorts notePorts{
        [](const clap::Host* h) {
            of(h).mainThreadOnly("note_ports.supported_dialects off the main thread");
            // These are the two kinds of event that ClapBlockProcessor can queue, through addNote
            // and addMidi.
            return clap::kNoteDialectClap | clap::kNoteDialectMidi;
        },
        [](const clap::Host* h, uint32_t) { of(h).mainThreadOnly("note_ports.rescan off the main thread"); },
    };
    static const clap::HostTimerSupport timerSupport{
        [](const clap::Host* h, uint32_t periodMs, clap::Id* timerId) {
            ClapHost& self = of(h);
            self.mainThreadOnly("timer_support.register_timer off the main thread");
            // Without a place to return the id, the plug-in could not unregister the timer, so
            // none is made.
            if (!timerId) return false;
            // A period of 0 is raised to 1 ms; otherwise the timer would be due again at the very
            // moment it fired.
            const std::chrono::milliseconds period(std::max<uint32_t>(periodMs, 1));
            *timerId = self.nextTimerId_++;
            // The first call comes one full period after registration, not at once.
            self.timers_.push_back({*timerId, period, std::chrono::steady_clock::now() + period});
            return true;
        },
        [](const clap::Host* h, clap::Id timerId) {
            ClapHost& self = of(h);
            self.mainThreadOnly("timer_support.unregister_timer off the main thread");
            const auto found = std::find_if(self.timers_.begin(), self.timers_.end(),
                                            [&](const Timer& t) { return t.id == timerId; });
            if (found == self.timers_.end()) return false;
            self.timers_.erase(found);
            return true;
        },
    };
    static const clap::HostPosixFdSupport posixFdSupport{
        [](const clap::Host* h, int fd, uint32_t) {
            of(h).mainThreadOnly("posix_fd_support.register_fd off the main thread");
            return of(h).watchFd(fd);
        },
        [](const clap::Host* h, int fd, uint32_t) {
            of(h).mainThreadOnly("posix_fd_support.modify_fd off the main thread");
            const auto& fds = of(h).fds_;
            // The flags are not stored, so this changes nothing and only reports whether the
            // descriptor is being watched.
            return std::any_of(fds.begin(), fds.end(), [&](const WatchedFd& w) { return w.fd == fd; });
        },
        [](const clap::Host* h, int fd) {
            of(h).mainThreadOnly("posix_fd_support.unregister_fd off the main thread");
            return of(h).unwatchFd(fd);
        },
    };
    static const clap::HostGui gui{
        [](const clap::Host*) {},
        [](const clap::Host* h, uint32_t width, uint32_t height) {
            const EditorWindow* editor = of(h).editor_;
            // Resizing works while an editor window with a resize function is set; at other times
            // the plug-in is told no.
            return editor && editor->resize && editor->resize(width, height);
        },
        [](const clap::Host*) { return true; },
        [](const clap::Host*) { return false; },
        [](const clap::Host*, bool) {},
    };
    static const clap::HostLatency latency{
        [](const clap::Host* h) { of(h).mainThreadOnly("latency.changed off the main thread"); }};

    // strcmp below must not be given null.
    if (!id) return nullptr;
    const struct {
        const char* id;
        const void* extension;
    } offered[] = {
        {clap::kExtThreadCheck, &threadCheck},
        {clap::kExtLog, &log},
        {clap::kExtParams, &params},
        {clap::kExtState, &state},
        {clap::kExtNoteName, &noteName},
        {clap::kExtAudioPorts, &audioPorts},
        {clap::kExtNotePorts, &notePorts},
        {clap::kExtLatency, &latency},
        {clap::kExtTimerSupport, &timerSupport},
        {clap::kExtPosixFdSupport, &posixFdSupport},
        {clap::kExtGui, &gui},
    };
    for (const auto& offer : offered) {
        // Compared by text, since the plug-in's string has its own address even when the id is the
        // same.
        if (std::strcmp(offer.id, id) == 0) return offer.extension;
    }
    return nullptr;
}

// Does the plug-in's waiting work on the calling thread, which must be the main one. It is reached
// after each AudioThread job, from the commands, and from the tick while an editor is open.
// Without a plug-in it returns at once, leaving any request flag set.
void ClapHost::runMainThreadWork() {
    if (!plugin_) return;
    // exchange clears the flag before the call, so a request made inside onMainThread is kept for
    // the next pass instead of being lost.
    if (callbackRequested_.exchange(false)) plugin_->onMainThread(plugin_);
    const auto* timerSupport =
        static_cast<const clap::PluginTimerSupport*>(plugin_->getExtension(plugin_, clap::kExtTimerSupport));
    if (!timerSupport) return;
    const auto now = std::chrono::steady_clock::now();
    // By id: a timer may register or unregister timers.
    std::vector<clap::Id> due;
    for (Timer& timer : timers_) {
        if (timer.due > now) continue;
        due.push_back(timer.id);
        // Counted from now, not from the missed due time, so late periods are dropped rather than
        // caught up. A 20 ms timer due at 100 but reached at 175 fires once and is next due at
        // 195.
        timer.due = now + timer.period;
    }
    for (const clap::Id id : due)
        timerSupport->onTimer(plugin_, id);
}

// The pointer is kept, not the object, so the window must stay alive until this is called again
// with another one or with null.
void ClapHost::setEditorWindow(const EditorWindow* window) {
    // Must come before editor_ changes, because the tick has to be removed from the run loop it
    // was registered with.
    if (editor_ && editor_->runLoop && tick_) editor_->runLoop->unregisterTimer(tick_.get());
    tick_.reset();
    editor_ = window;
    // Without a run loop there is no tick, and timers then advance only when something else calls
    // runMainThreadWork.
    if (!editor_ || !editor_->runLoop) return;
    tick_ = ComPtr<vst3::ITimerHandler>::adopt(new TickHandler([this] { runMainThreadWork(); }));
    editor_->runLoop->registerTimer(tick_.get(), kTickMs);
}

// Read only: what the editor's X connection needs.
bool ClapHost::watchFd(int fd) {
    // Watching needs an editor's run loop and a plug-in to report to, so registering a descriptor
    // before setEditorWindow fails.
    if (!editor_ || !editor_->runLoop || !plugin_ || fd < 0) return false;
    const auto* support = static_cast<const clap::PluginPosixFdSupport*>(
        plugin_->getExtension(plugin_, clap::kExtPosixFdSupport));
    // Checked before registering, as the handler would have no onFd to call.
    if (!support) return false;
    auto handler = ComPtr<vst3::IEventHandler>::adopt(
        new FdHandler([this, support](int ready) { support->onFd(plugin_, ready, clap::kPosixFdRead); }));
    // The entry is added after the run loop accepts the handler, so fds_ holds just the
    // descriptors that were really registered.
    if (editor_->runLoop->registerEventHandler(handler.get(), fd) != vst3::kResultOk) return false;
    fds_.push_back({fd, std::move(handler)});
    return true;
}

bool ClapHost::unwatchFd(int fd) {
    const auto found = std::find_if(fds_.begin(), fds_.end(), [&](const WatchedFd& w) { return w.fd == fd; });
    if (found == fds_.end()) return false;
    // If the editor is already gone there is no loop to unregister from, but the entry is still
    // removed. The handler is passed before the erase, while fds_ still holds its reference.
    if (editor_ && editor_->runLoop) editor_->runLoop->unregisterEventHandler(found->handler.get());
    fds_.erase(found);
    return true;
}

// May run on the audio thread, so it takes no lock and allocates nothing. fetch_add gives each
// caller its own index, and two threads therefore never store into the same place. The pointer
// alone is kept, so the text must outlive the host, as string literals do. Once the array is full,
// further calls are only counted.
void ClapHost::violated(const char* what) {
    const uint32_t index = violationCount_.fetch_add(1);
    if (index < violations_.size()) violations_[index].store(what);
}

std::vector<std::string> ClapHost::threadViolations() const {
    std::vector<std::string> result;
    // Read once, so that the list and the number of further calls below agree even if another call
    // is noted meanwhile.
    const uint32_t count = violationCount_.load();
    for (uint32_t i = 0; i < count && i < violations_.size(); ++i) {
        const char* what = violations_[i].load();
        // The count rises before the text is stored, so a place can be counted while its pointer
        // is still null.
        result.emplace_back(what ? what : "a call on the wrong thread");
    }
    // If the array had 16 places, 20 violations would give 16 texts and then "and 4 more".
    if (count > violations_.size())
        result.emplace_back("and " + std::to_string(count - violations_.size()) + " more");
    return result;
}

} // namespace host
