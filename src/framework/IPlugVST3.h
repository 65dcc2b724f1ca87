#pragma once
// Presents a plug-in to a VST3 host as one single-component object: audio processor and edit
// controller in one, with units, MIDI-controller mapping, a connection point, process-context
// requirements and the channel-context listener. The methods here are the ABI entry points, which no
// exception leaves; the logic is in framework/vst3/ (docs/ARCHITECTURE.md, "Layers").
//
// Threads: [UI] the host's user-interface thread, [audio] the thread that calls process(), [any] any
// thread. Hosts may stop processing (setProcessing) on either of the first two.
#include "IPluginBase.h"
#include "framework/vst3/BusLayout.h"
#include "framework/vst3/HostParameters.h"
#include "framework/vst3/ProcessBuffers.h"
#include "framework/vst3/StateCallSplit.h"
#include "framework/vst3/UnitList.h"
#include "vst3/AudioProcessor.h"
#include "vst3/ChannelContext.h"
#include "vst3/ComObject.h"
#include "vst3/EditController.h"
#include "vst3/Messages.h"
#include "vst3/MidiMapping.h"
#include "vst3/Units.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class IPlugVST3 : public IPluginBase,
                  public ComponentStateCalls,
                  public vst3::IAudioProcessor,
                  public ControllerStateCalls,
                  public vst3::IEditController2,
                  public vst3::IUnitInfo,
                  public vst3::IMidiMapping,
                  public vst3::IConnectionPoint,
                  public vst3::IProcessContextRequirements,
                  public vst3::ChannelContext::IInfoListener {
  public:
    // The VST3 interfaces bring a class named IPluginBase too: in this class and the plug-ins derived
    // from it, the plain name means the framework's.
    using IPluginBase = ::IPluginBase;

    IPlugVST3(const InstanceInfo& info, const Config& config);
    ~IPlugVST3() override;

    // [UI] Makes the editor's view (reference count 1, or null) when the host asks for the view named
    // "editor"; without it there is none.
    std::function<vst3::IPlugView*()> mMakeViewFunc;
    // [UI] The open editor view registers itself here (no reference is taken) so that the host's
    // context menu can be asked for; null when it closes.
    void SetOpenEditorView(vst3::IPlugView* view) { mOpenView = view; }
    bool PromptHostContextMenu(int paramIdx, float x, float y) override; // [UI]
    bool PromptHostMenu(HostMenuItems items, float x, float y) override; // [UI]

    // --- FUnknown --- [any]
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    // The virtual destructor: the plug-in's own runs first.
    vst3::uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }
    // Adds a reference unless the last one has gone already (the object is being deleted); true if it did.
    bool addRefUnlessReleased() { return mReferences.addUnlessReleased(); }

    // --- IPluginBase (component and controller alike) --- [UI]
    vst3::tresult PLUGIN_API initialize(vst3::FUnknown* context) override;
    vst3::tresult PLUGIN_API terminate() override;

    // --- IComponent --- [UI]
    vst3::tresult PLUGIN_API getControllerClassId(vst3::TUID classId) override;
    vst3::tresult PLUGIN_API setIoMode(vst3::IoMode mode) override;
    vst3::int32 PLUGIN_API getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
    vst3::tresult PLUGIN_API getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                        vst3::BusInfo& bus) override;
    vst3::tresult PLUGIN_API getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
    vst3::tresult PLUGIN_API activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                                         vst3::TBool state) override;
    vst3::tresult PLUGIN_API setActive(vst3::TBool state) override;

    // --- IAudioProcessor ---
    vst3::tresult PLUGIN_API setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                                vst3::SpeakerArrangement* outputs,
                                                vst3::int32 numOuts) override; // [UI]
    vst3::tresult PLUGIN_API getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                               vst3::SpeakerArrangement& arr) override;     // [UI]
    vst3::tresult PLUGIN_API canProcessSampleSize(vst3::int32 symbolicSampleSize) override; // [UI]
    vst3::uint32 PLUGIN_API getLatencySamples() override;                                   // [UI]
    vst3::tresult PLUGIN_API setupProcessing(vst3::ProcessSetup& setup) override;           // [UI & !active]
    vst3::tresult PLUGIN_API setProcessing(vst3::TBool state) override;                     // [UI|audio]
    vst3::tresult PLUGIN_API process(vst3::ProcessData& data) override;                     // [audio]
    vst3::uint32 PLUGIN_API getTailSamples() override;                                      // [UI]

    // --- IEditController --- [UI]
    vst3::tresult PLUGIN_API setComponentState(vst3::IBStream* state) override;
    vst3::int32 PLUGIN_API getParameterCount() override;
    vst3::tresult PLUGIN_API getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
    vst3::tresult PLUGIN_API getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                                   vst3::String128 string) override;
    vst3::tresult PLUGIN_API getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                                   vst3::ParamValue& valueNormalized) override;
    vst3::ParamValue PLUGIN_API normalizedParamToPlain(vst3::ParamID id,
                                                       vst3::ParamValue valueNormalized) override;
    vst3::ParamValue PLUGIN_API plainParamToNormalized(vst3::ParamID id,
                                                       vst3::ParamValue plainValue) override;
    vst3::ParamValue PLUGIN_API getParamNormalized(vst3::ParamID id) override;
    vst3::tresult PLUGIN_API setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
    vst3::tresult PLUGIN_API setComponentHandler(vst3::IComponentHandler* handler) override;
    vst3::IPlugView* PLUGIN_API createView(vst3::FIDString name) override;

    // --- IEditController2 --- [UI]
    vst3::tresult PLUGIN_API setKnobMode(vst3::KnobMode mode) override;
    vst3::tresult PLUGIN_API openHelp(vst3::TBool onlyCheck) override;
    vst3::tresult PLUGIN_API openAboutBox(vst3::TBool onlyCheck) override;

    // --- IUnitInfo --- [UI]
    vst3::int32 PLUGIN_API getUnitCount() override;
    vst3::tresult PLUGIN_API getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
    vst3::int32 PLUGIN_API getProgramListCount() override;
    vst3::tresult PLUGIN_API getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
    vst3::tresult PLUGIN_API getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                            vst3::String128 name) override;
    vst3::tresult PLUGIN_API getProgramInfo(vst3::ProgramListID listId, vst3::int32 programIndex,
                                            vst3::CString attributeId,
                                            vst3::String128 attributeValue) override;
    vst3::tresult PLUGIN_API hasProgramPitchNames(vst3::ProgramListID listId,
                                                  vst3::int32 programIndex) override;
    vst3::tresult PLUGIN_API getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex,
                                                 vst3::int16 midiPitch, vst3::String128 name) override;
    vst3::UnitID PLUGIN_API getSelectedUnit() override;
    vst3::tresult PLUGIN_API selectUnit(vst3::UnitID unitId) override;
    vst3::tresult PLUGIN_API getUnitByBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 busIndex,
                                          vst3::int32 channel, vst3::UnitID& unitId) override;
    vst3::tresult PLUGIN_API setUnitProgramData(vst3::int32 listOrUnitId, vst3::int32 programIndex,
                                                vst3::IBStream* data) override;

    // --- IMidiMapping --- [UI]
    vst3::tresult PLUGIN_API getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                                         vst3::CtrlNumber midiControllerNumber,
                                                         vst3::ParamID& id) override;

    // --- IConnectionPoint --- [UI]
    vst3::tresult PLUGIN_API connect(vst3::IConnectionPoint* other) override;
    vst3::tresult PLUGIN_API disconnect(vst3::IConnectionPoint* other) override;
    vst3::tresult PLUGIN_API notify(vst3::IMessage* message) override;

    // --- IProcessContextRequirements --- [UI]
    vst3::uint32 PLUGIN_API getProcessContextRequirements() override;

    // --- ChannelContext::IInfoListener --- [UI]
    vst3::tresult PLUGIN_API setChannelContextInfos(vst3::IAttributeList* list) override;

  protected:
    // [any] A plug-in's own further interfaces: the pointer to hand out for `iid` (not yet counted), or
    // null.
    virtual void* queryExtension(const vst3::TUID iid) {
        (void)iid;
        return nullptr;
    }

    // The editor's edits reach the host through its component handler.
    void InformHostOfParamChange(int paramIdx, double normalizedValue) override; // [UI]
    void BeginInformHostOfParamChange(int paramIdx) override;                    // [UI]
    void EndInformHostOfParamChange(int paramIdx) override;                      // [UI]
    void InformHostOfStateChange() override;                                     // [UI]

  private:
    // The component's state (IComponent::setState/getState) and the controller's (which holds nothing).
    vst3::tresult restoreComponentState(vst3::IBStream* state) override;
    vst3::tresult saveComponentState(vst3::IBStream* state) override;
    vst3::tresult restoreControllerState(vst3::IBStream* state) override;
    vst3::tresult saveControllerState(vst3::IBStream* state) override;

    // Processing, in IPlugVST3Processor.cpp. [audio]
    void applyParameterChanges(vst3::IParameterChanges* changes);
    void deliverMidi(const vst3::ProcessData& data, int start, int frames, bool lastPiece);
    void renderPiece(vst3::ProcessData& data, int start, int frames);
    void bindChannels(vst3::ProcessData& data, int start, int frames);
    void bindFloatChannels(vst3::ProcessData& data, int start, int frames);
    void finishOutputs(vst3::ProcessData& data, int start, int frames);
    void markActiveOutputsWritten(vst3::ProcessData& data);

    void releaseComponentHandler();
    // [any] The next block starts from rest (see IPluginBase::BringToRest).
    void requestRest() { mRestRequested.store(true, std::memory_order_release); }

    vst3::ReferenceCount mReferences;
    // The lifecycle: hosts may stop processing on the audio thread while the UI thread activates buses,
    // and terminate while a last process() runs.
    std::atomic<bool> mInitialized{false};
    std::atomic<bool> mActive{false};
    std::atomic<bool> mProcessing{false};
    std::atomic<bool> mRestRequested{false};
    bool mKeepReadingAfterFailedRead = false; // [UI] from the host's name, see StateFraming.h
    std::atomic<bool> mBypassed{false};       // [audio] writes, [UI] reads for the state
    bool mLastBlockBypassed = false;          // [audio] only

    BusLayout mBuses;
    HostParameterList mHostParams;
    std::vector<UnitDescription> mUnits;
    vst3::UnitID mSelectedUnit = kRootUnitID;
    ProcessBuffers mBuffers;

    vst3::IComponentHandler* mComponentHandler = nullptr; // one reference held
    vst3::IPlugView* mOpenView = nullptr;
    // Expires with the instance: menu targets the host still holds then act no more.
    const std::shared_ptr<const void> mAlive = std::make_shared<int>();
};
