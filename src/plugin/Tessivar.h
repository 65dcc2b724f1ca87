#pragma once
// The Tessivar instrument: twelve one-shot note slots, C to B, each on its own stereo output.
#include "editor/ButtonActions.h"
#include "engine/NoteRender.h"
#include "framework/IMidiQueue.h"
#include "framework/IPlugVST3.h"
#include "platform/WideString.h"

#include <cstdint>

class Tessivar final : public IPlugVST3 {
  public:
    explicit Tessivar(const InstanceInfo& info);
    ~Tessivar() override;

    // [UI][setup] Gives slot `slot` (0..11) a new path and loads it; the path stays even if the load fails.
    void setSlotPath(uint8_t slot, WideString path);

    NoteSlot& noteSlot(int slot) { return mSlots[static_cast<size_t>(slot)]; }
    const NoteSlot& noteSlot(int slot) const { return mSlots[static_cast<size_t>(slot)]; }

    // [UI] The file chooser of the folder buttons (the platform's dialog; tests put their own here).
    SampleFileChooser mChooseSampleFile;

    void OnParamChangeUI(int paramIdx, EParamSource source) override;     // [UI]
    bool SerializeState(IByteChunk& chunk) const override;                // [UI]
    int UnserializeState(const IByteChunk& chunk, int startPos) override; // [UI]
    bool OnHostRequestingSupportedViewConfiguration(int, int) override { return true; }
    void ProcessBlock(sample** inputs, sample** outputs, int nFrames) override; // [audio]
    void ProcessMidiMsg(const IMidiMsg& msg) override;                          // [audio]
    void OnReset() override;                                                    // [setup]

  private:
    IMidiQueue midiQueue{512, 512}; // [audio] only
    NoteSlots mSlots;               // destroyed in reverse order, slot 11 first
};
