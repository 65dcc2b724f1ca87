#pragma once
// Presents a plug-in to a CLAP host: one clap_plugin whose calls and extensions map onto IPluginBase's
// hooks as the VST3 wrapper maps its interfaces.
//
// - Ports: no audio inputs; the outputs of the channel I/O description, "Output %i", the first main,
//   each of which the host may switch off (clap.audio-ports-activation, while inactive): an output that
//   is off is neither rendered nor written. One note input (CLAP notes and MIDI) with MIDI input.
// - Parameters (clap.params): the plug-in's, ID = index, in plain values; the editor's edits reach the
//   host as events of the next process() or flush.
// - State (clap.state): the same bytes as the VST3 component's state (the plug-in's chunk, then a 4-byte
//   bypass flag of 0), read by the same rules.
// - Lifecycle: activate waits for what the first block needs (the one wait); start, stop and reset only
//   ask (the next block starts at rest; a stop also asks for changed files to be read again); process
//   never allocates, locks or waits.
// - Key names (clap.note-name) from IPluginBase::GetMidiNoteText, looked at again whenever the plug-in
//   says its state changed, after a state is loaded, and on a slow host timer, with the host told of
//   every change.
// - Editor (clap.gui): embedded (Win32, or X11 on the host's posix-fd and timer support, without which
//   it cannot be created), not resizable by the host; the editor asks the host for each new size.
// - Context menu (clap.context-menu): the host's menu popped up over the open editor with the plug-in's
//   items (global target), given to the first populate after the popup and kept for perform until the
//   next popup.
//
// Threads: [main] the host's main thread, [audio] the thread that calls process(); clap.thread-check
// asserts them in debug builds. No exception leaves an entry point.
#include "IPluginBase.h"
#include "clap/Plugin.h"
#include "framework/clap/ClapEditorView.h"
#include "framework/clap/HostRunLoop.h"
#include "framework/clap/NoteNameList.h"
#include "framework/clap/ParamEditQueue.h"
#include "framework/clap/ThreadCheck.h"
#include "framework/vst3/BusLayout.h"
#include "framework/vst3/ProcessBuffers.h"

#include <atomic>
#include <functional>
#include <memory>

namespace clap {
struct InputEvents;
struct OutputEvents;
struct InputStream;
struct OutputStream;
struct Window;
struct HostTimerSupport;
struct HostParams;
struct HostState;
struct HostNoteName;
struct HostGui;
struct HostContextMenu;
struct ContextMenuTarget;
struct ContextMenuBuilder;
struct EventHeader;
} // namespace clap

class IPlugCLAP : public IPluginBase {
  public:
    // `info` names the host and the descriptor the instance is made for.
    IPlugCLAP(const InstanceInfo& info, const Config& config);
    ~IPlugCLAP() override;

    // The instance as the host holds it; the host's destroy() deletes this object.
    const clap::Plugin* clapPlugin() const { return &mPlugin; }

    // [main] Makes the editor's view for the host's window (the graphics layer's); without it there is
    // no editor.
    std::function<ClapEditorView*()> mMakeViewFunc;

    // For the editor's view. [main]
    // The host's main loop as a VST3 frame with a run loop (Linux), or null where the host has none.
    vst3::IPlugFrame* editorRunLoopFrame() { return mRunLoop.available() ? &mRunLoop : nullptr; }
    // Asks the host for a new window size; true when it took it.
    bool requestEditorResize(int width, int height);
    // Keeps this object alive, past the host's destroy(), until the holder is let go (an editor whose
    // close was put off).
    std::shared_ptr<void> holdUntilEditorGone();
    // [main] For the plug-in's walks over its instances: keeps this object alive as an editor does, until
    // the holder is let go; null once the host has destroyed the instance, which is then not to be used.
    std::shared_ptr<void> holdUnlessDestroyed();

  protected:
    void InformHostOfParamChange(int paramIdx, double normalizedValue) override; // [UI]
    void BeginInformHostOfParamChange(int paramIdx) override;                    // [UI]
    void EndInformHostOfParamChange(int paramIdx) override;                      // [UI]
    void InformHostOfStateChange() override;                                     // [UI]
    bool PromptHostMenu(HostMenuItems items, float x, float y) override;         // [UI]

  private:
    // The clap_plugin functions and the extension tables, which call the members below.
    friend class IPlugCLAPCalls;

    bool init();
    bool activate(double sampleRate, uint32_t maxFrames);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    int32_t process(const clap::Process& process);
    void onMainThread();
    void onTimer(clap::Id timerId);
    void destroy();

    // [active ? audio : main] The host's parameter events, and the editor's edits for the host.
    void flush(const clap::InputEvents* in, const clap::OutputEvents* out);
    // [main] The VST3 component's state bytes.
    bool saveState(const clap::OutputStream& stream);
    bool loadState(const clap::InputStream& stream);

    // Processing. [audio]
    void applyEvent(const clap::EventHeader& event, int offset, bool onAudioThread);
    void renderPiece(const clap::Process& process, int start, int frames);
    void pushEdits(const clap::OutputEvents* out);
    void requestRest() { mRestRequested.store(true, std::memory_order_release); }

    // [main] Key names: asked again, the host told of a change.
    void refreshNoteNames();
    void queueEdit(const ParamEdit& edit);

    // Editor. [main]
    bool guiSupported(const char* api, bool floating) const;
    bool createGui(const char* api, bool floating);
    void destroyGui();
    bool setGuiScale(double scale);
    bool setGuiParent(const clap::Window& window);

    // Context menu: our items of the last popup. [main]
    bool populateMenu(const clap::ContextMenuTarget* target, const clap::ContextMenuBuilder& builder);
    bool performMenu(const clap::ContextMenuTarget* target, clap::Id actionId);

    clap::Plugin mPlugin;
    const clap::Host* mHost;
    const clap::HostParams* mHostParams = nullptr;
    const clap::HostState* mHostState = nullptr;
    const clap::HostNoteName* mHostNoteName = nullptr;
    const clap::HostGui* mHostGui = nullptr;
    const clap::HostContextMenu* mHostContextMenu = nullptr;
    ClapThreadCheck mThreads;
    HostRunLoop mRunLoop;

    std::atomic<bool> mActive{false};
    std::atomic<bool> mProcessing{false};
    std::atomic<bool> mRestRequested{false};

    BusLayout mBuses;
    // Output ports the host has switched off. [main & inactive] writes, [audio] reads.
    std::unique_ptr<std::atomic<bool>[]> mOutputOff;
    ProcessBuffers mBuffers;
    ParamEditQueue mEdits;

    NoteNameList mNoteNames;
    const clap::HostTimerSupport* mHostTimers = nullptr;
    clap::Id mNoteNameTimer = clap::kInvalidId;

    std::unique_ptr<ClapEditorView> mView;
    // The items of the last popup: the host may populate and perform after popup returned.
    HostMenuItems mMenuItems;
    bool mMenuAwaited = false; // popped up, and not yet populated
    // Editors whose close was put off (and walks over the instances) hold this object; destroy() deletes it
    // once they are gone.
    int mEditorHolds = 0;
    bool mDestroyed = false;
};
