#include "Tessivar.h"

#include "SlotButtonNames.h"
#include "TessivarConfig.h"
#include "editor/EditorLayout.h"
#include "editor/SampleFileChoice.h"
#include "state/StateChunk.h"

Tessivar::Tessivar(const InstanceInfo& info)
    : IPlugVST3(info, makeTessivarConfig()), mChooseSampleFile(chooseSampleFileFrom) {
    GetParam(kGain)->InitDouble("Gain", 85., 0., 100., 0.01, "%");
    nameSlotButtonParams(*this);
    mMakeGraphicsFunc = [this] { return createEditorGraphics(*this); };
    mLayoutFunc = layoutEditor;
}

Tessivar::~Tessivar() = default;

void Tessivar::setSlotPath(uint8_t slot, WideString path) {
    NoteSlot& target = noteSlot(slot);
    target.setPath(std::move(path));
    target.load();
}

void Tessivar::OnParamChangeUI(int paramIdx, EParamSource source) {
    runButtonAction(*this, paramIdx, source, mChooseSampleFile);
}

bool Tessivar::SerializeState(IByteChunk& chunk) const {
    StatePaths paths;
    for (int i = 0; i < kNumNoteSlots; ++i)
        paths[static_cast<size_t>(i)] = noteSlot(i).path();
    return writeStateChunk(chunk, *this, paths);
}

int Tessivar::UnserializeState(const IByteChunk& chunk, int startPos) {
    // Paths only: the files are loaded at the next reset.
    StatePaths paths;
    const int pos = readStateChunk(chunk, startPos, *this, paths);
    for (int i = 0; i < kNumNoteSlots; ++i)
        noteSlot(i).setPath(std::move(paths[static_cast<size_t>(i)]));
    return pos;
}

void Tessivar::ProcessBlock(sample**, sample** outputs, int nFrames) {
    renderNoteSlots(midiQueue, mSlots, outputs, nFrames);
}

void Tessivar::ProcessMidiMsg(const IMidiMsg& msg) {
    midiQueue.Add(msg);
}

void Tessivar::OnReset() {
    for (NoteSlot& slot : mSlots) {
        // A slot without a path must not keep sounding an earlier file (e.g. after a state restore).
        if (slot.path().empty())
            slot.unload();
        else
            slot.load();
    }
}
