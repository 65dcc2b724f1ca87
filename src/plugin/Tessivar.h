#pragma once
// The Tessivar instrument: twelve one-shot note slots, C to B, each on its own stereo output.
#include "editor/ButtonActions.h"
#include "editor/SlotPanelsDelegate.h"
#include "PluginFormat.h"
#include "engine/NoteRender.h"
#include "engine/SlotAuditions.h"
#include "framework/IMidiQueue.h"
#include "platform/WideString.h"
#include "slots/SlotLoader.h"
#ifndef TESSIVAR_PLUGIN_CLAP
#include "vst3/SlotStatus.h"
#endif

#include <chrono>
#include <cstdint>
#include <vector>

class Tessivar final : public PluginFormat,
#ifndef TESSIVAR_PLUGIN_CLAP
                       public vst3::ISlotStatus,
#endif
                       public SlotPanelsDelegate {
  public:
    explicit Tessivar(const InstanceInfo& info);
    ~Tessivar() override;

    // Every block's MIDI fits: storage for this many pending messages is reserved when an instance is made.
    static constexpr int kMidiQueueCapacity = 8192;

    // --- SlotCommands --- [UI]
    // The slot keeps sounding its previous content until the new one arrives; the path stays even if the
    // load fails. A new path is news for the host: it stores the paths with the project.
    void setSlotPath(int slot, WideString path) override;
    // The file stepped to plays once it is in when the user hears steps (UserSettings).
    void stepSlot(int slot, StepDirection direction) override;
    // --- SlotPanelsDelegate --- [UI]
    void auditionSlot(int slot) override { mAuditions.request(slot); }
    // The chooser opens at most once at a time for an instance. When the slot's file was missing, the pick
    // also relinks every other missing file that the same move finds, in every live instance of the module.
    void locateSlotFile(int slot) override;
    void showSlotInFolder(int slot) override;
    // In the host's menu of the editor (VST3: IComponentHandler3; the CLAP build offers no menu).
    void offerSlotMenu(int slot, std::vector<SlotMenuItem> items, float x, float y) override;
    // [UI] Waits until every requested load has ended, at most `timeout`; true when they all ended.
    bool waitForLoads(std::chrono::milliseconds timeout);

    NoteSlot& noteSlot(int slot) { return mSlots[static_cast<size_t>(slot)]; }
    const NoteSlot& noteSlot(int slot) const override { return mSlots[static_cast<size_t>(slot)]; }
    double hostSampleRate() const override { return GetSampleRate(); } // [UI]

    // [UI] The file chooser of the folder buttons (the platform's dialog; tests put their own here).
    SampleFileChooser mChooseSampleFile;

#ifndef TESSIVAR_PLUGIN_CLAP
    // --- FUnknown, shared by every interface --- [any]
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override {
        return IPlugVST3::queryInterface(iid, obj);
    }
    vst3::uint32 PLUGIN_API addRef() override { return IPlugVST3::addRef(); }
    vst3::uint32 PLUGIN_API release() override { return IPlugVST3::release(); }

    // --- ISlotStatus --- [UI]
    vst3::int32 PLUGIN_API getSlotCount() override { return kNumNoteSlots; }
    vst3::int32 PLUGIN_API getSlotStatus(vst3::int32 slot) override;
#endif

    void OnParamChangeUI(int paramIdx, EParamSource source) override;     // [UI]
    bool SerializeState(IByteChunk& chunk) const override;                // [UI]
    int UnserializeState(const IByteChunk& chunk, int startPos) override; // [UI]
    bool OnHostRequestingSupportedViewConfiguration(int, int) override { return true; }
    // [UI] Keys 36 to 47 are named after their slots' files.
    bool GetMidiNoteText(int noteNumber, std::string& text) const override;
    void ProcessBlock(sample** inputs, sample** outputs, int nFrames) override; // [audio]
    void ProcessMidiMsg(const IMidiMsg& msg) override;                          // [audio]
    void OnReset() override;                                                    // [UI][audio]
    void OnBeforeProcessing() override;                                         // [UI & inactive]
    void BringToRest() override;                                                // [audio]
    // [audio] The render in 32-bit processing.
    bool ProcessBlockInFloats(float** inputs, float** outputs, int nFrames) override;

  private:
#ifndef TESSIVAR_PLUGIN_CLAP
    void* queryExtension(const vst3::TUID iid) override;
#endif
    // [UI] The slot gets `picked`, the new place of its missing file `missingPath`; each other slot whose
    // file is missing, here and in the other instances, gets its path moved as that file's was, where a
    // file is found there.
    void relinkMovedFiles(int slot, const WideString& missingPath, WideString picked);

    bool mLocating = false;                           // [UI] a locate's chooser is open
    IMidiQueue midiQueue{kMidiQueueCapacity};         // [audio] only
    SlotAuditions mAuditions;                         // [UI] asks, [audio] takes
    NoteSlots mSlots;                                 // destroyed in reverse order, slot 11 first
    SlotLoader mLoader{mSlots.data(), kNumNoteSlots}; // destroyed first: no load outlives the slots
};
