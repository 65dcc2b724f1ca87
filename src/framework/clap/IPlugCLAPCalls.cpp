/*
 * Builds the tables of C functions through which a CLAP host drives the plug-in. The host starts
 * with the instance table and asks its getExtension for the others by name; each entry that needs
 * the instance finds it through pluginData and forwards to it. The extension tables are constant
 * and shared by all instances, so whatever changes lives in IPlugCLAP. Calls that run larger parts
 * of the plug-in are wrapped so that a C++ exception ends here as a failure value and does not
 * travel into the host's C code.
 */
#include "IPlugCLAPCalls.h"

#include "NoThrow.h"
#include "ParamDescription.h"
#include "StateStreams.h"
#include "clap/AudioPorts.h"
#include "clap/AudioPortsActivation.h"
#include "clap/ContextMenu.h"
#include "clap/Gui.h"
#include "clap/Latency.h"
#include "clap/NoteName.h"
#include "clap/NotePorts.h"
#include "clap/Params.h"
#include "clap/PosixFdSupport.h"
#include "clap/State.h"
#include "clap/TimerSupport.h"
#include "framework/IPlugCLAP.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The cast is valid only because table() stores exactly an IPlugCLAP pointer. Storing a pointer to
// a base class there would break it, as a void pointer keeps no type to adjust from.
IPlugCLAP& self(const clap::Plugin* plugin) {
    return *static_cast<IPlugCLAP*>(plugin->pluginData);
}

void copyName(const std::string& text, char (&field)[clap::kNameSize]) {
    // Taking the array by reference keeps its real size for sizeof. A longer name is cut to fit
    // and still ends in a zero, and the "%s" keeps a percent sign in a name from being read as a
    // format.
    std::snprintf(field, sizeof field, "%s", text.c_str());
}

#ifdef _WIN32
constexpr const char* kWindowApi = clap::kWindowApiWin32;
#else
constexpr const char* kWindowApi = clap::kWindowApiX11;
#endif

} // namespace

// --- The instance ---

clap::Plugin IPlugCLAPCalls::table(const clap::PluginDescriptor* descriptor, IPlugCLAP* instance) {
    // Value-initialised, so an entry not set below is null and not garbage. The table keeps the
    // two pointers as they are, so descriptor and instance must outlive it.
    clap::Plugin plugin{};
    plugin.desc = descriptor;
    plugin.pluginData = instance;
    // None of these lambdas captures anything, which is what lets them convert to plain function
    // pointers. The instance can therefore come only from the argument p.
    plugin.init = [](const clap::Plugin* p) {
        return withoutExceptionsOr(false, [&] { return self(p).init(); });
    };
    plugin.destroy = [](const clap::Plugin* p) { withoutExceptions([&] { self(p).destroy(); }); };
    // The smallest block size the host announces is dropped; only the largest is passed on.
    plugin.activate = [](const clap::Plugin* p, double sampleRate, uint32_t, uint32_t maxFrames) {
        return withoutExceptionsOr(false, [&] { return self(p).activate(sampleRate, maxFrames); });
    };
    plugin.deactivate = [](const clap::Plugin* p) { withoutExceptions([&] { self(p).deactivate(); }); };
    plugin.startProcessing = [](const clap::Plugin* p) {
        return withoutExceptionsOr(false, [&] { return self(p).startProcessing(); });
    };
    plugin.stopProcessing = [](const clap::Plugin* p) { withoutExceptions([&] { self(p).stopProcessing(); }); };
    plugin.reset = [](const clap::Plugin* p) { withoutExceptions([&] { self(p).reset(); }); };
    plugin.process = [](const clap::Plugin* p, const clap::Process* process) {
        // A null process structure and an exception give the host the same error. The int32_t
        // braces give both branches of the conditional one type, which the lambda's return type
        // follows.
        return withoutExceptionsOr(int32_t{clap::kProcessError},
                                   [&] { return process ? self(p).process(*process) : int32_t{clap::kProcessError}; });
    };
    plugin.getExtension = [](const clap::Plugin* p, const char* id) {
        // A null id is answered before extension is reached, because strcmp there would read it.
        return withoutExceptionsOr<const void*>(nullptr, [&] { return id ? extension(self(p), id) : nullptr; });
    };
    plugin.onMainThread = [](const clap::Plugin* p) { withoutExceptions([&] { self(p).onMainThread(); }); };
    return plugin;
}

namespace {
BusLayout::Direction direction(bool isInput) {
    return isInput ? BusLayout::kIn : BusLayout::kOut;
}

const IParam* paramOf(const clap::Plugin* p, clap::Id id) {
    // A parameter's id is its index in the list. Ids beyond INT32_MAX are refused before the cast,
    // which could turn them negative: CLAP's invalid id 4294967295 would become -1. GetParam then
    // returns null for those from NParams() up.
    return id <= INT32_MAX ? self(p).GetParam(static_cast<int>(id)) : nullptr;
}
} // namespace

const void* IPlugCLAPCalls::extension(const IPlugCLAP& plugin, const char* id) {
    // --- clap.audio-ports --- [main]
    static constexpr clap::PluginAudioPorts kAudioPorts{
        [](const clap::Plugin* p, bool isInput) -> uint32_t {
            // Ports are numbered per direction, so input 0 and output 0 are different ports.
            return static_cast<uint32_t>(self(p).mBuses.audioBusCount(direction(isInput)));
        },
        [](const clap::Plugin* p, uint32_t index, bool isInput, clap::AudioPortInfo* info) {
            return withoutExceptionsOr(false, [&] {
                const AudioBusDescription* bus =
                    index <= INT32_MAX ? self(p).mBuses.audioBus(direction(isInput), static_cast<int>(index)) : nullptr;
                // The index was checked against INT32_MAX before its cast to int; a null bus or a
                // null info ends the call with nothing written.
                if (!bus || !info) return false;
                // The id is simply the index, so it stays the same only as long as the order of
                // the buses does.
                info->id = index;
                copyName(bus->name, info->name);
                // The render works on 64-bit samples: those buffers take it as it is.
                info->flags = (bus->main ? clap::kAudioPortIsMain : 0u) | clap::kAudioPortSupports64Bits |
                              clap::kAudioPortPrefers64Bits;
                info->channelCount = static_cast<uint32_t>(bus->channels);
                // Only one and two channels have a named type here. A bus with 6 channels reports
                // a null type, and the host has just the channel count to go by.
                info->portType = bus->channels == 2 ? clap::kPortStereo : bus->channels == 1 ? clap::kPortMono : nullptr;
                // Tells the host that this port is not paired with one of the other direction for
                // processing in the same buffer.
                info->inPlacePair = clap::kInvalidId;
                return true;
            });
        },
    };

    // --- clap.audio-ports-activation --- Only while inactive, on the main thread: the audio thread reads
    // the switches without a lock.
    static constexpr clap::PluginAudioPortsActivation kAudioPortsActivation{
        [](const clap::Plugin*) { return false; },
        [](const clap::Plugin* p, bool isInput, uint32_t index, bool isActive, uint32_t) {
            IPlugCLAP& plug = self(p);
            // Only outputs can be switched, and only while the plug-in is inactive. The index is
            // compared with the number of output buses before it is used on the switches, which
            // are not checked themselves.
            if (plug.mActive || isInput || !plug.mOutputOff ||
                index >= static_cast<uint32_t>(plug.mBuses.audioBusCount(BusLayout::kOut)))
                return false;
            plug.mThreads.expect(ClapThreadCheck::kMain, "audio_ports_activation.set_active");
            // The flag has the opposite sense of the argument: isActive false stores true, meaning
            // the output is off.
            plug.mOutputOff[index].store(!isActive, std::memory_order_relaxed);
            return true;
        },
    };

    // --- clap.note-ports --- [main]
    static constexpr clap::PluginNotePorts kNotePorts{
        [](const clap::Plugin* p, bool isInput) -> uint32_t { return isInput && self(p).DoesMIDIIn() ? 1 : 0; },
        [](const clap::Plugin* p, uint32_t index, bool isInput, clap::NotePortInfo* info) {
            // There is a single note port, input 0, and only for a plug-in that takes MIDI. The
            // conditions match the count above, so a port that is counted can also be described.
            if (!isInput || index != 0 || !info || !self(p).DoesMIDIIn()) return false;
            info->id = 0;
            // Both dialects can be offered because midiMessageOf turns CLAP's note events and raw
            // MIDI messages into the same kind of message.
            info->supportedDialects = clap::kNoteDialectClap | clap::kNoteDialectMidi;
            info->preferredDialect = clap::kNoteDialectClap;
            std::snprintf(info->name, sizeof info->name, "%s", BusLayout::eventInputName());
            return true;
        },
    };

    // --- clap.params ---
    static constexpr clap::PluginParams kParams{
        [](const clap::Plugin* p) -> uint32_t { return static_cast<uint32_t>(self(p).NParams()); },
        [](const clap::Plugin* p, uint32_t index, clap::ParamInfo* info) {
            return withoutExceptionsOr(false, [&] {
                // The host's index is used as an id here, and describeParam receives it as well.
                // The two must stay equal, because the entries below look a parameter up by id
                // alone.
                const IParam* param = paramOf(p, index);
                if (!param || !info) return false;
                describeParam(*param, index, *info);
                return true;
            });
        },
        [](const clap::Plugin* p, clap::Id id, double* value) {
            // The value handed out is the parameter's plain one, not the normalised one that the
            // editor works with.
            const IParam* param = paramOf(p, id);
            if (!param || !value) return false;
            *value = param->Value();
            return true;
        },
        [](const clap::Plugin* p, clap::Id id, double value, char* text, uint32_t capacity) {
            const IParam* param = paramOf(p, id);
            // An unknown id gives false before paramValueText is reached, so the text buffer stays
            // untouched.
            return param && paramValueText(*param, value, text, capacity);
        },
        [](const clap::Plugin* p, clap::Id id, const char* text, double* value) {
            const IParam* param = paramOf(p, id);
            // The pointer is tested first because it is dereferenced to pass the result by
            // reference.
            return param && value && paramTextValue(*param, text, *value);
        },
        [](const clap::Plugin* p, const clap::InputEvents* in, const clap::OutputEvents* out) {
            // In CLAP, flush carries parameter changes while no block is being processed. Either
            // list reaches the instance as the host gave it, null included.
            withoutExceptions([&] { self(p).flush(in, out); });
        },
    };

    // --- clap.state --- [main]
    static constexpr clap::PluginState kState{
        [](const clap::Plugin* p, const clap::OutputStream* stream) {
            // The null test must stand before the dereference; a missing stream and an exception
            // both read as a failed save.
            return withoutExceptionsOr(false, [&] { return stream && self(p).saveState(*stream); });
        },
        [](const clap::Plugin* p, const clap::InputStream* stream) {
            return withoutExceptionsOr(false, [&] { return stream && self(p).loadState(*stream); });
        },
    };

    // --- clap.latency --- [main & active]
    static constexpr clap::PluginLatency kLatency{
        [](const clap::Plugin* p) -> uint32_t { return static_cast<uint32_t>(std::max(self(p).GetLatency(), 0)); },
    };

    // --- clap.note-name --- [main]
    static constexpr clap::PluginNoteName kNoteName{
        [](const clap::Plugin* p) -> uint32_t {
            return withoutExceptionsOr(uint32_t{0}, [&] {
                IPlugCLAP& plug = self(p);
                plug.mThreads.expect(ClapThreadCheck::kMain, "note_name.count");
                // Asking for the count rebuilds the list of names. The entry below reads from that
                // list without refreshing it, so a host that asks for names by index sees them as
                // they were at the last refresh.
                plug.mNoteNames.refresh(plug);
                return plug.mNoteNames.count();
            });
        },
        [](const clap::Plugin* p, uint32_t index, clap::NoteName* name) {
            return name && self(p).mNoteNames.get(index, *name);
        },
    };

    // --- clap.timer-support, clap.posix-fd-support --- [main]
    static constexpr clap::PluginTimerSupport kTimerSupport{
        [](const clap::Plugin* p, clap::Id timerId) { withoutExceptions([&] { self(p).onTimer(timerId); }); },
    };

    // The flags that say what happened to the descriptor are not looked at: HostRunLoop registers
    // descriptors for reading only.
    static constexpr clap::PluginPosixFdSupport kPosixFdSupport{
        [](const clap::Plugin* p, int fd, uint32_t) {
            withoutExceptions([&] {
                IPlugCLAP& plug = self(p);
                plug.mThreads.expect(ClapThreadCheck::kMain, "on_fd");
                plug.mRunLoop.onFd(fd);
            });
        },
    };

    // --- clap.gui --- [main] Embedded only, at the editor's own size: the host cannot resize it.
    static constexpr clap::PluginGui kGui{
        [](const clap::Plugin* p, const char* api, bool isFloating) { return self(p).guiSupported(api, isFloating); },
        [](const clap::Plugin* p, const char** api, bool* isFloating) {
            // The question is put for this platform's one window system, embedded. Both results
            // are written only when the answer is yes.
            if (!api || !isFloating || !self(p).guiSupported(kWindowApi, false)) return false;
            *api = kWindowApi;
            *isFloating = false;
            return true;
        },
        [](const clap::Plugin* p, const char* api, bool isFloating) {
            return withoutExceptionsOr(false, [&] { return self(p).createGui(api, isFloating); });
        },
        [](const clap::Plugin* p) { withoutExceptions([&] { self(p).destroyGui(); }); },
        [](const clap::Plugin* p, double scale) {
            return withoutExceptionsOr(false, [&] { return self(p).setGuiScale(scale); });
        },
        [](const clap::Plugin* p, uint32_t* width, uint32_t* height) {
            IPlugCLAP& plug = self(p);
            // Without a view there is no size to report, and the call fails with width and height
            // left as they were.
            if (!plug.mView || !width || !height) return false;
            plug.mView->getSize(*width, *height);
            return true;
        },
        [](const clap::Plugin*) { return false; },
        [](const clap::Plugin*, clap::GuiResizeHints*) { return false; },
        [](const clap::Plugin*, uint32_t*, uint32_t*) { return false; },
        [](const clap::Plugin* p, uint32_t width, uint32_t height) {
            // Only the size the editor has already: the host confirms it.
            IPlugCLAP& plug = self(p);
            // Without a view both stay 0, so a request for 0 by 0 would match; that is why the
            // result tests the view again. With an editor of 800 by 600, exactly that size is
            // accepted and 801 by 600 is refused.
            uint32_t w = 0, h = 0;
            if (plug.mView) plug.mView->getSize(w, h);
            return plug.mView && w == width && h == height;
        },
        [](const clap::Plugin* p, const clap::Window* window) {
            // The window is dereferenced only after the null test, and a view that fails to open
            // in it is reported as false.
            return withoutExceptionsOr(false, [&] { return window && self(p).setGuiParent(*window); });
        },
        [](const clap::Plugin*, const clap::Window*) { return false; },
        [](const clap::Plugin*, const char*) {},
        [](const clap::Plugin* p) { return self(p).mView && self(p).mView->isOpen(); },
        [](const clap::Plugin* p) { return self(p).mView != nullptr; },
    };

    // --- clap.context-menu --- [main] Our items of the last popup, for the global target.
    static constexpr clap::PluginContextMenu kContextMenu{
        [](const clap::Plugin* p, const clap::ContextMenuTarget* target,
           const clap::ContextMenuBuilder* builder) {
            // Only the builder is tested here, as it is passed by reference. The target goes on as
            // a pointer and may be null.
            return withoutExceptionsOr(false,
                                       [&] { return builder && self(p).populateMenu(target, *builder); });
        },
        [](const clap::Plugin* p, const clap::ContextMenuTarget* target, clap::Id actionId) {
            return withoutExceptionsOr(false, [&] { return self(p).performMenu(target, actionId); });
        },
    };

    // Ids are compared by their text, since the host's string has an address of its own even when
    // it names the same extension.
    const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
    if (is(clap::kExtAudioPorts)) return &kAudioPorts;
    // Some hosts know this extension only by its draft name; both names lead to the same table, as
    // they do for the context menu below.
    if (is(clap::kExtAudioPortsActivation) || is(clap::kExtAudioPortsActivationDraft)) return &kAudioPortsActivation;
    if (is(clap::kExtNotePorts)) return &kNotePorts;
    if (is(clap::kExtParams)) return &kParams;
    if (is(clap::kExtState)) return &kState;
    if (is(clap::kExtLatency)) return &kLatency;
    if (is(clap::kExtNoteName)) return &kNoteName;
    if (is(clap::kExtTimerSupport)) return &kTimerSupport;
    if (is(clap::kExtPosixFdSupport)) return &kPosixFdSupport;
    // A plug-in without an editor falls through to the null at the end, so the host learns that
    // there is no GUI at all.
    if (is(clap::kExtGui) && plugin.HasUI()) return &kGui;
    if (is(clap::kExtContextMenu) || is(clap::kExtContextMenuDraft)) return &kContextMenu;
    // Null is CLAP's answer for an extension the plug-in does not have.
    return nullptr;
}
