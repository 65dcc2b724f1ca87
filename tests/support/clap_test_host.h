#pragma once
// A small CLAP host for the tests of the CLAP module: it loads the module as a host does (its one export,
// clap_entry), creates instances with a host of its own that offers the extensions the plug-in uses and
// records what the plug-in asks of them (its context menu's popups too), runs the audio side on a thread of
// its own, and checks that the plug-in calls it on the threads each call belongs to.
#include "clap/AudioPorts.h"
#include "clap/AudioPortsActivation.h"
#include "clap/ContextMenu.h"
#include "clap/Entry.h"
#include "clap/Gui.h"
#include "clap/Latency.h"
#include "clap/NoteName.h"
#include "clap/NotePorts.h"
#include "clap/Params.h"
#include "clap/PosixFdSupport.h"
#include "clap/State.h"
#include "clap/ThreadCheck.h"
#include "clap/TimerSupport.h"
#include "platform/DynamicLibrary.h"
#include "platform/WideString.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace claptest {

// The module, loaded and entered for the whole program.
class ClapModule {
  public:
    explicit ClapModule(const std::string& path) {
        mLibrary = platform::loadLibrary(platform::fromUtf8(path));
        if (!mLibrary) return;
        entry = static_cast<const clap::PluginEntry*>(platform::librarySymbol(mLibrary, clap::kEntrySymbol));
        if (!entry || !entry->init(path.c_str())) {
            entry = nullptr;
            return;
        }
        factory = static_cast<const clap::PluginFactory*>(entry->getFactory(clap::kPluginFactoryId));
    }
    ~ClapModule() {
        if (entry) entry->deinit();
        if (mLibrary) platform::releaseLibrary(mLibrary);
    }
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap::PluginEntry* entry = nullptr;
    const clap::PluginFactory* factory = nullptr;

  private:
    platform::LibraryHandle mLibrary = nullptr;
};

// Runs what it is given on one thread of its own, the host's audio thread, and waits for it.
class AudioThread {
  public:
    AudioThread() : mThread([this] { serve(); }) {}
    ~AudioThread() {
        run(nullptr);
        mThread.join();
    }
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    std::thread::id id() const { return mThread.get_id(); }
    void run(std::function<void()> work) {
        std::unique_lock<std::mutex> lock(mLock);
        mWork = std::move(work);
        mPending = true;
        mChanged.notify_all();
        mChanged.wait(lock, [this] { return !mPending; });
    }

  private:
    void serve() {
        for (;;) {
            std::unique_lock<std::mutex> lock(mLock);
            mChanged.wait(lock, [this] { return mPending; });
            if (!mWork) {
                mPending = false;
                mChanged.notify_all();
                return;
            }
            mWork();
            mPending = false;
            mChanged.notify_all();
        }
    }

    std::mutex mLock;
    std::condition_variable mChanged;
    std::function<void()> mWork;
    bool mPending = false;
    std::thread mThread;
};

// The host of one instance. Its main thread is the thread that made it.
class TestHost {
  public:
    TestHost() {
        mHost.clapVersion = clap::kVersion;
        mHost.hostData = this;
        mHost.name = "Tessivar Test Host";
        mHost.vendor = "Kadrun";
        mHost.url = "";
        mHost.version = "1";
        mHost.getExtension = [](const clap::Host* h, const char* id) -> const void* {
            return self(h).extension(id);
        };
        mHost.requestRestart = [](const clap::Host*) {};
        mHost.requestProcess = [](const clap::Host*) {};
        mHost.requestCallback = [](const clap::Host* h) { ++self(h).callbacksRequested; };
    }
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap::Host* host() const { return &mHost; }
    AudioThread& audio() { return mAudio; }

    // Extensions this host pretends not to have.
    std::set<std::string> missing;

    // What the plug-in asked for.
    std::atomic<int> callbacksRequested{0};
    std::atomic<int> flushesRequested{0};
    int valueRescans = 0;
    int dirtyMarks = 0;
    int noteNameChanges = 0;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    bool grantResizes = true;
    std::map<int, uint32_t> fds;             // registered descriptors
    std::map<clap::Id, uint32_t> timers;     // registered timers and their periods
    // The context menu's popups the plug-in asked for; can_popup and popup answer canPopup.
    struct MenuPopup {
        clap::ContextMenuTarget target;
        int32_t x, y;
    };
    std::vector<MenuPopup> menuPopups;
    bool canPopup = true;
    // Calls that came on a thread they do not belong to.
    std::vector<std::string> violations() const {
        std::lock_guard<std::mutex> lock(mViolationLock);
        return mViolations;
    }

  private:
    static TestHost& self(const clap::Host* h) { return *static_cast<TestHost*>(h->hostData); }

    bool onMain() const { return std::this_thread::get_id() == mMain; }
    bool onAudio() const { return std::this_thread::get_id() == mAudio.id(); }
    void expectMain(const char* call) {
        if (!onMain()) violation(call);
    }
    void violation(const char* call) {
        std::lock_guard<std::mutex> lock(mViolationLock);
        mViolations.emplace_back(call);
    }

    const void* extension(const char* id) {
        if (missing.count(id)) return nullptr;
        static const clap::HostThreadCheck threadCheck{
            [](const clap::Host* h) { return self(h).onMain(); },
            [](const clap::Host* h) { return self(h).onAudio(); },
        };
        static const clap::HostParams params{
            [](const clap::Host* h, uint32_t flags) {
                self(h).expectMain("params.rescan");
                if (flags & clap::kParamRescanValues) ++self(h).valueRescans;
            },
            [](const clap::Host* h, clap::Id, uint32_t) { self(h).expectMain("params.clear"); },
            [](const clap::Host* h) {
                if (self(h).onAudio()) self(h).violation("params.request_flush");
                ++self(h).flushesRequested;
            },
        };
        static const clap::HostState state{[](const clap::Host* h) {
            self(h).expectMain("state.mark_dirty");
            ++self(h).dirtyMarks;
        }};
        static const clap::HostNoteName noteName{[](const clap::Host* h) {
            self(h).expectMain("note_name.changed");
            ++self(h).noteNameChanges;
        }};
        static const clap::HostGui gui{
            [](const clap::Host*) {},
            [](const clap::Host* h, uint32_t width, uint32_t height) {
                self(h).resizeRequests.emplace_back(width, height);
                return self(h).grantResizes;
            },
            [](const clap::Host*) { return false; },
            [](const clap::Host*) { return false; },
            [](const clap::Host*, bool) {},
        };
        static const clap::HostPosixFdSupport fdSupport{
            [](const clap::Host* h, int fd, uint32_t flags) {
                self(h).expectMain("posix_fd.register_fd");
                return self(h).fds.emplace(fd, flags).second;
            },
            [](const clap::Host* h, int fd, uint32_t flags) {
                self(h).expectMain("posix_fd.modify_fd");
                auto found = self(h).fds.find(fd);
                if (found == self(h).fds.end()) return false;
                found->second = flags;
                return true;
            },
            [](const clap::Host* h, int fd) {
                self(h).expectMain("posix_fd.unregister_fd");
                return self(h).fds.erase(fd) == 1;
            },
        };
        static const clap::HostTimerSupport timerSupport{
            [](const clap::Host* h, uint32_t period, clap::Id* id) {
                self(h).expectMain("timer.register_timer");
                *id = self(h).mNextTimer++;
                self(h).timers[*id] = period;
                return true;
            },
            [](const clap::Host* h, clap::Id id) {
                self(h).expectMain("timer.unregister_timer");
                return self(h).timers.erase(id) == 1;
            },
        };
        static const clap::HostContextMenu contextMenu{
            [](const clap::Host* h, const clap::ContextMenuTarget*, const clap::ContextMenuBuilder*) {
                self(h).expectMain("context_menu.populate");
                return true;
            },
            [](const clap::Host* h, const clap::ContextMenuTarget*, clap::Id) {
                self(h).expectMain("context_menu.perform");
                return false;
            },
            [](const clap::Host* h) {
                self(h).expectMain("context_menu.can_popup");
                return self(h).canPopup;
            },
            [](const clap::Host* h, const clap::ContextMenuTarget* target, int32_t, int32_t x, int32_t y) {
                self(h).expectMain("context_menu.popup");
                if (!target) return false;
                self(h).menuPopups.push_back({*target, x, y});
                return self(h).canPopup;
            },
        };
        const auto is = [id](const char* name) { return std::strcmp(id, name) == 0; };
        if (is(clap::kExtThreadCheck)) return &threadCheck;
        if (is(clap::kExtParams)) return &params;
        if (is(clap::kExtState)) return &state;
        if (is(clap::kExtNoteName)) return &noteName;
        if (is(clap::kExtGui)) return &gui;
        if (is(clap::kExtPosixFdSupport)) return &fdSupport;
        if (is(clap::kExtTimerSupport)) return &timerSupport;
        if (is(clap::kExtContextMenu) || is(clap::kExtContextMenuDraft)) return &contextMenu;
        return nullptr;
    }

    clap::Host mHost{};
    const std::thread::id mMain = std::this_thread::get_id();
    AudioThread mAudio;
    clap::Id mNextTimer = 1;
    mutable std::mutex mViolationLock;
    std::vector<std::string> mViolations;
};

// Events for process() or a flush, in the order added (the caller keeps them in time order).
class EventList {
  public:
    EventList() {
        mList.ctx = this;
        mList.size = [](const clap::InputEvents* l) {
            return static_cast<uint32_t>(static_cast<const EventList*>(l->ctx)->mEvents.size());
        };
        mList.get = [](const clap::InputEvents* l, uint32_t i) {
            const auto& events = static_cast<const EventList*>(l->ctx)->mEvents;
            return i < events.size() ? reinterpret_cast<const clap::EventHeader*>(events[i].data()) : nullptr;
        };
    }
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    template <typename Event> void add(const Event& event) {
        std::vector<unsigned char> bytes(sizeof event);
        std::memcpy(bytes.data(), &event, sizeof event);
        mEvents.push_back(std::move(bytes));
    }
    void note(uint16_t type, uint32_t time, int16_t key, int16_t channel = 0, double velocity = 0.8) {
        clap::EventNote e{};
        e.header = {sizeof e, time, clap::kCoreEventSpaceId, type, 0};
        e.noteId = -1;
        e.portIndex = 0;
        e.channel = channel;
        e.key = key;
        e.velocity = velocity;
        add(e);
    }
    void midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
        clap::EventMidi e{};
        e.header = {sizeof e, time, clap::kCoreEventSpaceId, clap::kEventMidi, 0};
        e.portIndex = 0;
        e.data[0] = status;
        e.data[1] = data1;
        e.data[2] = data2;
        add(e);
    }
    void paramValue(uint32_t time, clap::Id id, double value) {
        clap::EventParamValue e{};
        e.header = {sizeof e, time, clap::kCoreEventSpaceId, clap::kEventParamValue, 0};
        e.paramId = id;
        e.noteId = -1;
        e.portIndex = -1;
        e.channel = -1;
        e.key = -1;
        e.value = value;
        add(e);
    }
    // Reserves room for `count` events, so that adding them later allocates nothing.
    void reserve(size_t count) { mEvents.reserve(count); }
    void clear() { mEvents.clear(); }
    const clap::InputEvents* list() const { return &mList; }

  private:
    clap::InputEvents mList{};
    std::vector<std::vector<unsigned char>> mEvents;
};

// Takes the plug-in's events and keeps their kind, parameter and value. Room for `capacity` of them is
// reserved up front, so that taking them allocates nothing.
class EventRecorder {
  public:
    struct Recorded {
        uint16_t type;
        clap::Id paramId;
        double value;
    };
    explicit EventRecorder(size_t capacity = 256) {
        mEvents.reserve(capacity);
        mList.ctx = this;
        mList.tryPush = [](const clap::OutputEvents* l, const clap::EventHeader* e) {
            auto& self = *static_cast<EventRecorder*>(l->ctx);
            if (self.mEvents.size() == self.mEvents.capacity()) return false;
            Recorded r{e->type, 0, 0.0};
            if (e->type == clap::kEventParamValue) {
                const auto* v = reinterpret_cast<const clap::EventParamValue*>(e);
                r.paramId = v->paramId;
                r.value = v->value;
            } else if (e->type == clap::kEventParamGestureBegin || e->type == clap::kEventParamGestureEnd) {
                r.paramId = reinterpret_cast<const clap::EventParamGesture*>(e)->paramId;
            }
            self.mEvents.push_back(r);
            return true;
        };
    }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    const clap::OutputEvents* list() const { return &mList; }
    const std::vector<Recorded>& events() const { return mEvents; }

  private:
    clap::OutputEvents mList{};
    std::vector<Recorded> mEvents;
};

// The host's output buffers for every port: 64- or 32-bit (each port its own when told), each sample set
// to `fill` at first.
class OutputBuffers {
  public:
    OutputBuffers(int ports, int channels, int frames, bool use64, double fill = 0.0)
        : OutputBuffers(channels, frames, std::vector<bool>(static_cast<size_t>(ports), use64), fill) {}
    OutputBuffers(int channels, int frames, std::vector<bool> use64ByPort, double fill = 0.0)
        : mUse64(std::move(use64ByPort)), mFrames(frames) {
        const int ports = static_cast<int>(mUse64.size());
        mSamples64.assign(static_cast<size_t>(ports * channels), std::vector<double>(static_cast<size_t>(frames), fill));
        mSamples32.assign(static_cast<size_t>(ports * channels),
                          std::vector<float>(static_cast<size_t>(frames), static_cast<float>(fill)));
        mPointers64.resize(mSamples64.size());
        mPointers32.resize(mSamples32.size());
        for (size_t c = 0; c < mSamples64.size(); ++c) {
            mPointers64[c] = mSamples64[c].data();
            mPointers32[c] = mSamples32[c].data();
        }
        mBuffers.resize(static_cast<size_t>(ports));
        for (int p = 0; p < ports; ++p) {
            clap::AudioBuffer& b = mBuffers[static_cast<size_t>(p)];
            const bool use64 = mUse64[static_cast<size_t>(p)];
            b.data64 = use64 ? mPointers64.data() + p * channels : nullptr;
            b.data32 = use64 ? nullptr : mPointers32.data() + p * channels;
            b.channelCount = static_cast<uint32_t>(channels);
            b.latency = 0;
            b.constantMask = ~uint64_t{0};
        }
        mChannels = channels;
    }
    clap::AudioBuffer* buffers() { return mBuffers.data(); }
    uint32_t count() const { return static_cast<uint32_t>(mBuffers.size()); }
    int frames() const { return mFrames; }
    double sample(int port, int channel, int frame) const {
        const size_t c = static_cast<size_t>(port * mChannels + channel);
        return mUse64[static_cast<size_t>(port)] ? mSamples64[c][static_cast<size_t>(frame)]
                                                 : mSamples32[c][static_cast<size_t>(frame)];
    }
    uint64_t constantMask(int port) const { return mBuffers[static_cast<size_t>(port)].constantMask; }

  private:
    std::vector<bool> mUse64;
    int mFrames;
    int mChannels = 0;
    std::vector<std::vector<double>> mSamples64;
    std::vector<std::vector<float>> mSamples32;
    std::vector<double*> mPointers64;
    std::vector<float*> mPointers32;
    std::vector<clap::AudioBuffer> mBuffers;
};

// One instance of the module's plug-in, made and initialised for `host`, destroyed with this object.
class Instance {
  public:
    Instance(TestHost& host, const ClapModule& module, const char* id) : mHost(host) {
        if (module.factory) plugin = module.factory->createPlugin(module.factory, host.host(), id);
        if (plugin && !plugin->init(plugin)) {
            plugin->destroy(plugin);
            plugin = nullptr;
        }
    }
    ~Instance() {
        if (!plugin) return;
        if (mProcessing) stop();
        if (mActive) plugin->deactivate(plugin);
        plugin->destroy(plugin);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    template <typename Extension> const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin->getExtension(plugin, id));
    }

    bool activate(double sampleRate = 48000.0, uint32_t maxFrames = 512) {
        mActive = plugin->activate(plugin, sampleRate, 1, maxFrames);
        return mActive && start();
    }
    bool start() {
        mHost.audio().run([this] { mProcessing = plugin->startProcessing(plugin); });
        return mProcessing;
    }
    void stop() {
        mHost.audio().run([this] { plugin->stopProcessing(plugin); });
        mProcessing = false;
    }
    void deactivate() {
        if (mProcessing) stop();
        plugin->deactivate(plugin);
        mActive = false;
    }

    // Runs a call inside the caller's scope (a count of heap operations) on the audio thread.
    using Wrap = std::function<void(const std::function<void()>& call)>;

    // One block on the audio thread.
    int32_t process(OutputBuffers& outputs, const EventList* in = nullptr, const EventRecorder* out = nullptr,
                    const Wrap& wrap = {}) {
        clap::Process p{};
        p.steadyTime = -1;
        p.framesCount = static_cast<uint32_t>(outputs.frames());
        p.audioOutputs = outputs.buffers();
        p.audioOutputsCount = outputs.count();
        static const EventList kNoEvents;
        static const EventRecorder kNowhere(0);
        p.inEvents = in ? in->list() : kNoEvents.list();
        p.outEvents = out ? out->list() : kNowhere.list();
        int32_t status = clap::kProcessError;
        mHost.audio().run([&] {
            const std::function<void()> call = [&] { status = plugin->process(plugin, &p); };
            if (wrap)
                wrap(call);
            else
                call();
        });
        return status;
    }

    std::vector<uint8_t> save() const {
        std::vector<uint8_t> bytes;
        clap::OutputStream stream{&bytes, [](const clap::OutputStream* s, const void* data, uint64_t size) -> int64_t {
                                      auto* out = static_cast<std::vector<uint8_t>*>(s->ctx);
                                      const auto* b = static_cast<const uint8_t*>(data);
                                      out->insert(out->end(), b, b + size);
                                      return static_cast<int64_t>(size);
                                  }};
        const auto* state = extension<clap::PluginState>(clap::kExtState);
        EXPECT_TRUE(state && state->save(plugin, &stream));
        return bytes;
    }
    // Hands the bytes over in pieces of at most `piece` bytes, as hosts' streams may.
    bool load(const std::vector<uint8_t>& bytes, size_t piece = 1000) const {
        struct Reader {
            const std::vector<uint8_t>& bytes;
            size_t piece;
            size_t at = 0;
        } reader{bytes, piece};
        clap::InputStream stream{&reader, [](const clap::InputStream* s, void* buffer, uint64_t size) -> int64_t {
                                     auto& r = *static_cast<Reader*>(s->ctx);
                                     const size_t n = std::min<size_t>({static_cast<size_t>(size), r.piece,
                                                                        r.bytes.size() - r.at});
                                     if (n > 0) std::memcpy(buffer, r.bytes.data() + r.at, n);
                                     r.at += n;
                                     return static_cast<int64_t>(n);
                                 }};
        const auto* state = extension<clap::PluginState>(clap::kExtState);
        return state && state->load(plugin, &stream);
    }

    // The plug-in's items of its context menu for `target`, as the host's menu takes them.
    struct MenuEntry {
        std::string label;
        bool enabled;
        clap::Id actionId;
        bool operator==(const MenuEntry& other) const {
            return label == other.label && enabled == other.enabled && actionId == other.actionId;
        }
    };
    std::vector<MenuEntry> menuEntries(const clap::ContextMenuTarget& target) const {
        std::vector<MenuEntry> entries;
        clap::ContextMenuBuilder builder{&entries, nullptr, nullptr};
        builder.addItem = [](const clap::ContextMenuBuilder* b, uint32_t kind, const void* data) {
            auto& out = *static_cast<std::vector<MenuEntry>*>(b->ctx);
            // Anything else is recorded as what it is not, and fails the comparison.
            const auto* entry = kind == clap::kContextMenuItemEntry
                                    ? static_cast<const clap::ContextMenuEntry*>(data)
                                    : nullptr;
            out.push_back(entry ? MenuEntry{entry->label, entry->isEnabled, entry->actionId}
                                : MenuEntry{"kind " + std::to_string(kind), false, clap::kInvalidId});
            return true;
        };
        builder.supports = [](const clap::ContextMenuBuilder*, uint32_t kind) {
            return kind == clap::kContextMenuItemEntry;
        };
        const auto* menu = extension<clap::PluginContextMenu>(clap::kExtContextMenu);
        EXPECT_TRUE(menu && menu->populate(plugin, &target, &builder));
        return entries;
    }
    // The user picks the plug-in's item `actionId` of `target`.
    bool performMenu(const clap::ContextMenuTarget& target, clap::Id actionId) const {
        const auto* menu = extension<clap::PluginContextMenu>(clap::kExtContextMenu);
        return menu && menu->perform(plugin, &target, actionId);
    }

    const clap::Plugin* plugin = nullptr;

  private:
    TestHost& mHost;
    bool mActive = false;
    bool mProcessing = false;
};

} // namespace claptest
