#pragma once
// The plug-in facing half of the framework: configuration, parameters and the hooks a plug-in
// overrides. The VST3 wrapper (IPlugVST3) derives from it and drives these hooks from the host.
//
// Threads: [UI] host user-interface thread (controller calls, editor, state, processing set-up),
// [audio] the thread that calls process (and may stop processing).
#include "ChannelIO.h"
#include "Config.h"
#include "HostMenuItems.h"
#include "IByteChunk.h"
#include "IMidiMsg.h"
#include "IParam.h"
#include "framework/graphics/IGEditorDelegate.h"

#include <memory>
#include <string>
#include <vector>

using sample = double;

// Where a parameter change came from; the editor-side hook acts only on kUI.
enum EParamSource { kReset, kHost, kPresetRecall, kUI, kDelegate, kRecompile, kUnknown, kNumParamSources };
const char* ParamSourceName(EParamSource source);

class IPluginBase : public IGEditorDelegate {
  public:
    IPluginBase(const InstanceInfo& info, const Config& config);
    virtual ~IPluginBase();
    IPluginBase(const IPluginBase&) = delete;
    IPluginBase& operator=(const IPluginBase&) = delete;

    // Configuration as copied from the record.
    const std::string& GetPluginName() const { return mPluginName; }
    const std::string& GetProductName() const { return mProductName; }
    const std::string& GetMfrName() const { return mMfrName; }
    const std::string& GetChannelIOStr() const { return mChannelIOStr; }
    const ChannelIO& GetChannelIO() const { return mChannelIO; }
    int GetPluginVersion() const { return mVersion; }
    int GetUniqueID() const { return mUniqueID; }
    int GetMfrID() const { return mMfrID; }
    int GetLatency() const { return mLatency; }
    bool DoesMIDIIn() const { return mDoesMIDIIn; }
    bool DoesMIDIOut() const { return mDoesMIDIOut; }
    bool DoesMPE() const { return mDoesMPE; }
    bool DoesStateChunks() const { return mDoesChunks; }
    bool IsInstrument() const { return mPlugType == kInstrument; }
    bool HasUI() const { return mHasUI; }
    int NPresets() const { return static_cast<int>(mPresetNames.size()); }
    const std::string& GetPresetName(int idx) const { return mPresetNames.at(static_cast<size_t>(idx)); }
    const std::string& GetBundleID() const { return mBundleID; }

    // Parameters.
    int NParams() const { return static_cast<int>(mParams.size()); }
    IParam* GetParam(int idx) {
        return ValidParamIdx(idx) ? mParams[static_cast<size_t>(idx)].get() : nullptr;
    }
    const IParam* GetParam(int idx) const {
        return ValidParamIdx(idx) ? mParams[static_cast<size_t>(idx)].get() : nullptr;
    }
    bool ValidParamIdx(int idx) const { return idx >= 0 && idx < NParams(); }

    // --- Hooks a plug-in overrides ---
    // [audio] default: silence. An output channel that nobody hears (CLAP: a port the host switched off)
    // is null: it must not be written.
    virtual void ProcessBlock(sample** inputs, sample** outputs, int nFrames);
    virtual void ProcessMidiMsg(const IMidiMsg& msg) { (void)msg; }            // [audio]
    // [audio] ProcessBlock in 32-bit processing, straight into the host's buffers; false (the default) has
    // the framework render through ProcessBlock in 64 bits and convert.
    virtual bool ProcessBlockInFloats(float** inputs, float** outputs, int nFrames) {
        (void)inputs, (void)outputs, (void)nFrames;
        return false;
    }
    // [UI][audio] Processing is set up or stops (hosts may stop it on the audio thread): must not block.
    virtual void OnReset() {}
    // [UI & inactive] The plug-in is activated: may wait for what the first block needs.
    virtual void OnBeforeProcessing() {}
    // [audio] At the start of the first block after an activation or deactivation, a set-up, a start or
    // stop of processing, and when bypass begins or ends: nothing that sounded or was waiting may go on
    // (every voice at rest, pending MIDI dropped), so that the block sounds only its own notes.
    virtual void BringToRest() {}
    virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset = -1) {
        (void)paramIdx, (void)source, (void)sampleOffset;
    }
    virtual void OnParamChangeUI(int paramIdx, EParamSource source) { (void)paramIdx, (void)source; } // [UI]
    virtual bool SerializeState(IByteChunk& chunk) const;                // [UI] default: parameter values
    virtual int UnserializeState(const IByteChunk& chunk, int startPos); // [UI]
    virtual bool OnHostRequestingSupportedViewConfiguration(int width, int height) {
        return width + height == 0;
    }
    // [UI] The name of MIDI note `noteNumber` for a host's piano roll (UTF-8); false where the plug-in
    // gives the key no name of its own.
    virtual bool GetMidiNoteText(int noteNumber, std::string& text) const {
        (void)noteNumber, (void)text;
        return false;
    }

    // --- Editor delegate (IGEditorDelegate) --- [UI]
    std::optional<double> GetParamNormalized(int paramIdx) const override;
    void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
    void BeginInformHostOfParamChangeFromUI(int paramIdx) override;
    void EndInformHostOfParamChangeFromUI(int paramIdx) override;
    // [UI] Tells the host that what it stores of the plug-in changed outside the parameters (a slot's
    // file), so that it counts the project as modified.
    virtual void InformHostOfStateChange() {}
    // [UI] The sample rate processing was last set up with; 0 before the first set-up.
    double GetSampleRate() const { return mSampleRate; }
    bool PromptHostContextMenu(int paramIdx, float x, float y) override {
        (void)paramIdx, (void)x, (void)y;
        return false;
    }
    // [UI] Pops up the host's context menu of the editor (not of a parameter) with `items` added, at a point
    // of the open editor in the view's pixels. The host may run an item's action later than the popup, but
    // never once this instance is gone. False where the host offers no menu.
    virtual bool PromptHostMenu(HostMenuItems items, float x, float y) {
        (void)items, (void)x, (void)y;
        return false;
    }

    int GetEditorMinWidth() const { return mMinWidth; }
    int GetEditorMaxWidth() const { return mMaxWidth; }
    int GetEditorMinHeight() const { return mMinHeight; }
    int GetEditorMaxHeight() const { return mMaxHeight; }
    bool GetHostResize() const { return mHostResize; }

  protected:
    // [UI] The host's edit controller set a parameter: store it, show it, both change hooks with kHost.
    void SetParameterValueFromHost(int paramIdx, double normalizedValue);
    // [UI] Shows a parameter's value in the editor and calls the editor-side hook with kDelegate.
    void SendParameterValueFromDelegate(int paramIdx, double normalizedValue);
    void SetSampleRate(double rate) { mSampleRate = rate; } // [UI & inactive]
    // [UI] Both change hooks of every parameter with the source kReset (after the host initialises us).
    void OnParamReset(EParamSource source);

    // Wrapper side: tell the host about edits made in the editor.
    virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) {
        (void)paramIdx, (void)normalizedValue;
    }
    virtual void BeginInformHostOfParamChange(int paramIdx) { (void)paramIdx; }
    virtual void EndInformHostOfParamChange(int paramIdx) { (void)paramIdx; }

  private:
    std::vector<std::unique_ptr<IParam>> mParams;
    std::vector<std::string> mPresetNames;
    std::string mPluginName, mProductName, mMfrName, mChannelIOStr, mBundleID;
    ChannelIO mChannelIO;
    int mVersion, mUniqueID, mMfrID, mLatency, mPlugType;
    bool mDoesMIDIIn, mDoesMIDIOut, mDoesMPE, mDoesChunks, mHasUI, mHostResize;
    int mMinWidth, mMaxWidth, mMinHeight, mMaxHeight;
    double mSampleRate = 0.0;
};
