// The CLAP instance's identity, lifecycle and the host's side of the editor. Processing and flushes are
// in clap/IPlugCLAPProcess.cpp, the extension tables in clap/IPlugCLAPCalls.cpp.
#include "IPlugCLAP.h"

#include "clap/ContextMenu.h"
#include "clap/Gui.h"
#include "clap/Latency.h"
#include "clap/NoteName.h"
#include "clap/Params.h"
#include "clap/State.h"
#include "framework/clap/IPlugCLAPCalls.h"
#include "framework/clap/StateStreams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
// Blocks longer than this are rendered in pieces: the scratch stays small whatever the host announces.
constexpr uint32_t kLongestPiece = 8192;
// How often the key names are looked at while nothing else says they changed (a step finds its file
// on a loader thread).
constexpr uint32_t kNoteNamePollMs = 250;

template <typename Extension> const Extension* hostExtension(const clap::Host* host, const char* id) {
    return host && host->getExtension ? static_cast<const Extension*>(host->getExtension(host, id)) : nullptr;
}
} // namespace

IPlugCLAP::IPlugCLAP(const InstanceInfo& info, const Config& config)
    : IPluginBase(info, config), mPlugin(IPlugCLAPCalls::table(info.clapDescriptor, this)),
      mHost(info.clapHost) {}

IPlugCLAP::~IPlugCLAP() = default;

bool IPlugCLAP::init() {
    mThreads.bind(mHost);
    mThreads.expect(ClapThreadCheck::kMain, "init");
    mHostParams = hostExtension<clap::HostParams>(mHost, clap::kExtParams);
    if (mHostParams && (!mHostParams->rescan || !mHostParams->requestFlush)) mHostParams = nullptr;
    mHostState = hostExtension<clap::HostState>(mHost, clap::kExtState);
    if (mHostState && !mHostState->markDirty) mHostState = nullptr;
    mHostNoteName = hostExtension<clap::HostNoteName>(mHost, clap::kExtNoteName);
    if (mHostNoteName && !mHostNoteName->changed) mHostNoteName = nullptr;
    mHostGui = hostExtension<clap::HostGui>(mHost, clap::kExtGui);
    if (mHostGui && !mHostGui->requestResize) mHostGui = nullptr;
    mHostContextMenu = hostExtension<clap::HostContextMenu>(mHost, clap::kExtContextMenu);
    if (!mHostContextMenu)
        mHostContextMenu = hostExtension<clap::HostContextMenu>(mHost, clap::kExtContextMenuDraft);
    if (mHostContextMenu && (!mHostContextMenu->canPopup || !mHostContextMenu->popup))
        mHostContextMenu = nullptr;
    mHostTimers = hostExtension<clap::HostTimerSupport>(mHost, clap::kExtTimerSupport);
    if (mHostTimers && (!mHostTimers->registerTimer || !mHostTimers->unregisterTimer)) mHostTimers = nullptr;
    mRunLoop.bind(mHost);

    mBuses.build(GetChannelIO(), DoesMIDIIn());
    mOutputOff = std::make_unique<std::atomic<bool>[]>(static_cast<size_t>(mBuses.audioBusCount(BusLayout::kOut)));
    OnParamReset(kReset);
    mNoteNames.refresh(*this);
    if (mHostTimers && !mHostTimers->registerTimer(mHost, kNoteNamePollMs, &mNoteNameTimer))
        mNoteNameTimer = clap::kInvalidId;
    return true;
}

void IPlugCLAP::destroy() {
    mThreads.expect(ClapThreadCheck::kMain, "destroy");
    mView.reset();
    if (mHostTimers && mNoteNameTimer != clap::kInvalidId) mHostTimers->unregisterTimer(mHost, mNoteNameTimer);
    mNoteNameTimer = clap::kInvalidId;
    mDestroyed = true;
    if (mEditorHolds == 0) delete this;
}

std::shared_ptr<void> IPlugCLAP::holdUntilEditorGone() {
    ++mEditorHolds;
    return std::shared_ptr<void>(nullptr, [this](void*) {
        if (--mEditorHolds == 0 && mDestroyed) delete this;
    });
}

std::shared_ptr<void> IPlugCLAP::holdUnlessDestroyed() {
    if (mDestroyed) return nullptr;
    return std::shared_ptr<void>(holdUntilEditorGone(), this);
}

bool IPlugCLAP::activate(double sampleRate, uint32_t maxFrames) {
    mThreads.expect(ClapThreadCheck::kMain, "activate");
    if (mActive || !mOutputOff || maxFrames == 0 || !(sampleRate > 0.0)) return false;
    const int channels = GetChannelIO().totalOutputChannels();
    mBuffers.allocate(GetChannelIO().totalInputChannels(), channels,
                      static_cast<int>(std::min(maxFrames, kLongestPiece)));
    SetSampleRate(sampleRate);
    // Asks for changed files, then the one wait of an activation: the first block has every file.
    OnReset();
    OnBeforeProcessing();
    requestRest();
    mActive = true;
    return true;
}

void IPlugCLAP::deactivate() {
    mThreads.expect(ClapThreadCheck::kMain, "deactivate");
    mActive = false;
    mProcessing = false;
    requestRest();
}

bool IPlugCLAP::startProcessing() {
    mThreads.expect(ClapThreadCheck::kAudio, "start_processing");
    if (!mActive) return false;
    mProcessing = true;
    requestRest();
    return true;
}

void IPlugCLAP::stopProcessing() {
    mThreads.expect(ClapThreadCheck::kAudio, "stop_processing");
    mProcessing = false;
    requestRest();
    // Only asks: the loader threads read what changed on disk.
    OnReset();
}

void IPlugCLAP::reset() {
    mThreads.expect(ClapThreadCheck::kAudio, "reset");
    requestRest();
}

void IPlugCLAP::onMainThread() {
    mThreads.expect(ClapThreadCheck::kMain, "on_main_thread");
    refreshNoteNames();
}

void IPlugCLAP::onTimer(clap::Id timerId) {
    mThreads.expect(ClapThreadCheck::kMain, "on_timer");
    if (timerId != clap::kInvalidId && timerId == mNoteNameTimer)
        refreshNoteNames();
    else
        mRunLoop.onTimer(timerId);
}

void IPlugCLAP::refreshNoteNames() {
    if (mNoteNames.refresh(*this) && mHostNoteName) mHostNoteName->changed(mHost);
}

// --- What the plug-in tells the host ---

void IPlugCLAP::queueEdit(const ParamEdit& edit) {
    // A host without the extension hears of edits through nothing but the values it reads.
    if (!mHostParams) return;
    mEdits.push(edit);
    mHostParams->requestFlush(mHost);
}

void IPlugCLAP::InformHostOfParamChange(int paramIdx, double) {
    if (const IParam* param = GetParam(paramIdx))
        queueEdit({ParamEdit::kValue, static_cast<uint32_t>(paramIdx), param->Value()});
}

void IPlugCLAP::BeginInformHostOfParamChange(int paramIdx) {
    queueEdit({ParamEdit::kBegin, static_cast<uint32_t>(paramIdx), 0.0});
}

void IPlugCLAP::EndInformHostOfParamChange(int paramIdx) {
    queueEdit({ParamEdit::kEnd, static_cast<uint32_t>(paramIdx), 0.0});
}

void IPlugCLAP::InformHostOfStateChange() {
    // Held past destroy() (by a walk over the instances), the instance is no longer the host's to tell of.
    if (mDestroyed) return;
    if (mHostState) mHostState->markDirty(mHost);
    refreshNoteNames();
}

bool IPlugCLAP::requestEditorResize(int width, int height) {
    return mHostGui && width > 0 && height > 0 &&
           mHostGui->requestResize(mHost, static_cast<uint32_t>(width), static_cast<uint32_t>(height));
}

// --- State ---

bool IPlugCLAP::saveState(const clap::OutputStream& stream) {
    mThreads.expect(ClapThreadCheck::kMain, "state.save");
    ClapOutputStateStream out(stream);
    // No bypass parameter: the flag of the VST3 state is always 0.
    return saveFramedState(*this, false, out);
}

bool IPlugCLAP::loadState(const clap::InputStream& stream) {
    mThreads.expect(ClapThreadCheck::kMain, "state.load");
    ClapInputStateStream in(stream);
    const bool restored = restoreFramedState(*this, in, false);
    // What was read is applied either way: the editor shows it and the host reads the values again.
    for (int i = 0; i < NParams(); ++i)
        SendParameterValueFromDelegate(i, GetParam(i)->GetNormalized());
    if (mHostParams) mHostParams->rescan(mHost, clap::kParamRescanValues);
    refreshNoteNames();
    return restored;
}

// --- Editor ---

namespace {
#ifdef _WIN32
constexpr const char* kWindowApi = clap::kWindowApiWin32;
#else
constexpr const char* kWindowApi = clap::kWindowApiX11;
#endif
} // namespace

bool IPlugCLAP::guiSupported(const char* api, bool floating) const {
    mThreads.expect(ClapThreadCheck::kMain, "gui");
    return !floating && api && std::strcmp(api, kWindowApi) == 0 && HasUI() && mMakeViewFunc;
}

bool IPlugCLAP::createGui(const char* api, bool floating) {
    if (mView || !guiSupported(api, floating)) return false;
#ifndef _WIN32
    // The X11 editor's events and frames come from the host's main loop: without it there is no editor
    // (hosts ask whether the API is supported before they offer the loop, so that answer does not wait).
    if (!mRunLoop.available()) return false;
#endif
    mView.reset(mMakeViewFunc());
    return mView != nullptr;
}

void IPlugCLAP::destroyGui() {
    mThreads.expect(ClapThreadCheck::kMain, "gui.destroy");
    mView.reset();
}

bool IPlugCLAP::setGuiScale(double scale) {
    mThreads.expect(ClapThreadCheck::kMain, "gui.set_scale");
    if (!mView || !(scale > 0.0) || !std::isfinite(scale)) return false;
    mView->setScale(scale);
    return true;
}

bool IPlugCLAP::setGuiParent(const clap::Window& window) {
    mThreads.expect(ClapThreadCheck::kMain, "gui.set_parent");
    if (!mView || mView->isOpen() || !window.api || std::strcmp(window.api, kWindowApi) != 0) return false;
#ifdef _WIN32
    void* parent = window.win32;
#else
    void* parent = reinterpret_cast<void*>(static_cast<uintptr_t>(window.x11));
#endif
    return parent && mView->open(parent);
}

// --- Context menu ---

bool IPlugCLAP::PromptHostMenu(HostMenuItems items, float x, float y) {
    mThreads.expect(ClapThreadCheck::kMain, "context_menu.popup");
    // The point is in the open editor's window: without one it means nothing.
    if (!mHostContextMenu || !mView || !mView->isOpen() || !mHostContextMenu->canPopup(mHost)) return false;
    mMenuItems = std::move(items);
    mMenuAwaited = true;
    // Embedded, the host takes the point relative to our window in its pixels, as the view gives it.
    const clap::ContextMenuTarget global{clap::kContextMenuTargetGlobal, 0};
    return mHostContextMenu->popup(mHost, &global, 0, static_cast<int32_t>(x), static_cast<int32_t>(y));
}

namespace {
// A null target is the global one; our items are only there.
bool isGlobal(const clap::ContextMenuTarget* target) {
    return !target || target->kind == clap::kContextMenuTargetGlobal;
}
} // namespace

bool IPlugCLAP::populateMenu(const clap::ContextMenuTarget* target, const clap::ContextMenuBuilder& builder) {
    mThreads.expect(ClapThreadCheck::kMain, "context_menu.populate");
    if (!builder.addItem) return false;
    // Only into the menu our popup asked for: the host's own menus of the plug-in come without them.
    if (!isGlobal(target) || !mMenuAwaited) return true;
    mMenuAwaited = false;
    for (size_t i = 0; i < mMenuItems.size(); ++i) {
        const clap::ContextMenuEntry entry{mMenuItems[i].title.c_str(), true, static_cast<clap::Id>(i)};
        if (!builder.addItem(&builder, clap::kContextMenuItemEntry, &entry)) return false;
    }
    return true;
}

bool IPlugCLAP::performMenu(const clap::ContextMenuTarget* target, clap::Id actionId) {
    mThreads.expect(ClapThreadCheck::kMain, "context_menu.perform");
    if (!isGlobal(target) || actionId >= mMenuItems.size()) return false;
    // A copy: the item may pop up another menu, which replaces the items.
    const std::function<void()> picked = mMenuItems[actionId].picked;
    if (picked) picked();
    return true;
}
