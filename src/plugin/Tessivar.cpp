#include "Tessivar.h"

#include "SlotButtonNames.h"
#include "SlotNoteNames.h"
#include "TessivarConfig.h"
#include "editor/EditorLayout.h"
#include "editor/SampleFileChoice.h"
#include "editor/SlotPanels.h"
#include "editor/UserSettings.h"
#include "framework/graphics/IGraphics.h"
#include "platform/FileManager.h"
#include "state/StateChunk.h"

Tessivar::Tessivar(const InstanceInfo& info)
    : PluginFormat(info, makeTessivarConfig()), mChooseSampleFile(chooseSampleFileFrom) {
    GetParam(kGain)->InitDouble("Gain", 85., 0., 100., 0.01, "%");
    nameSlotButtonParams(*this);
    mMakeGraphicsFunc = [this] { return createEditorGraphics(*this); };
    mMakeViewFunc = [this] { return createEditorView(*this); };
    // The buttons' layout, then the slot panels as a layer of their own over it.
    mLayoutFunc = [this](IGraphics* graphics) {
        layoutEditor(graphics);
        layoutSlotPanels(graphics, *this);
    };
}

Tessivar::~Tessivar() = default;

void Tessivar::setSlotPath(int slot, WideString path) {
    NoteSlot& target = noteSlot(slot);
    const bool changed = path != target.path();
    mLoader.requestLoad(target, std::move(path));
    if (changed) InformHostOfStateChange();
}

void Tessivar::stepSlot(int slot, StepDirection direction) {
    mLoader.requestStep(noteSlot(slot), direction,
                        user_settings::current().hearSteps ? SlotFile::Arrival::kHeard
                                                           : SlotFile::Arrival::kAtRest);
    // Told now, on this thread: the new path is found on a loader thread. At the ends of the folder the
    // path stays, and the host merely stores the same state again.
    InformHostOfStateChange();
}

void Tessivar::locateSlotFile(int slot) {
    // As with the folder buttons, only the open editor, which holds this instance, calls back.
    mChooseSampleFile(GetUI(*this), noteSlot(slot).path(), [this, slot](std::optional<WideString> picked) {
        if (picked) setSlotPath(slot, std::move(*picked));
    });
}

void Tessivar::showSlotInFolder(int slot) {
    platform::showInFileManager(noteSlot(slot).path());
}

void Tessivar::offerSlotMenu(int slot, std::vector<SlotMenuItem> items, float x, float y) {
    HostMenuItems menu;
    for (const SlotMenuItem item : items)
        menu.push_back({slotMenuItemTitle(item), [this, slot, item] { runSlotMenuItem(*this, slot, item); }});
    PromptHostMenu(std::move(menu), x, y);
}

bool Tessivar::waitForLoads(std::chrono::milliseconds timeout) {
    return mLoader.waitUntilIdle(LoaderPool::Clock::now() + timeout);
}

#ifndef TESSIVAR_PLUGIN_CLAP
vst3::int32 PLUGIN_API Tessivar::getSlotStatus(vst3::int32 slot) {
    if (slot < 0 || slot >= kNumNoteSlots) return kNoSlot;
    switch (noteSlot(slot).status()) {
    case SlotStatus::kEmpty:
        return kEmpty;
    case SlotStatus::kLoading:
        return kLoading;
    case SlotStatus::kLoaded:
        return kLoaded;
    case SlotStatus::kFailed:
        return kFailed;
    }
    return kNoSlot;
}

void* Tessivar::queryExtension(const vst3::TUID iid) {
    return vst3::uidEquals(iid, vst3::ISlotStatus::iid) ? static_cast<vst3::ISlotStatus*>(this) : nullptr;
}
#endif

bool Tessivar::GetMidiNoteText(int noteNumber, std::string& text) const {
    const int slot = noteNumber - kFirstSlotNote;
    if (slot < 0 || slot >= kNumNoteSlots) return false;
    text = slotNoteName(noteSlot(slot).path());
    return !text.empty();
}

void Tessivar::OnParamChangeUI(int paramIdx, EParamSource source) {
    runButtonAction(*this, *this, paramIdx, source, mChooseSampleFile);
}

bool Tessivar::SerializeState(IByteChunk& chunk) const {
    StatePaths paths;
    for (int i = 0; i < kNumNoteSlots; ++i)
        paths[static_cast<size_t>(i)] = noteSlot(i).path();
    return writeStateChunk(chunk, *this, paths);
}

int Tessivar::UnserializeState(const IByteChunk& chunk, int startPos) {
    // The restored files load at once, like picked ones (an unchanged file is not read again); each slot
    // sounds its previous file until the new one arrives.
    StatePaths paths;
    const int pos = readStateChunk(chunk, startPos, *this, paths);
    for (int i = 0; i < kNumNoteSlots; ++i)
        mLoader.requestLoad(noteSlot(i), std::move(paths[static_cast<size_t>(i)]),
                            NoteSlot::Read::kIfChanged);
    return pos;
}

void Tessivar::ProcessBlock(sample**, sample** outputs, int nFrames) {
    renderNoteSlots(midiQueue, mSlots, outputs, nFrames, mAuditions.take());
}

bool Tessivar::ProcessBlockInFloats(float**, float** outputs, int nFrames) {
    renderNoteSlots(midiQueue, mSlots, outputs, nFrames, mAuditions.take());
    return true;
}

void Tessivar::ProcessMidiMsg(const IMidiMsg& msg) {
    midiQueue.Add(msg);
}

void Tessivar::BringToRest() {
    midiQueue.Clear();
    mAuditions.take(); // clicked while processing was off: out of date now
    for (NoteSlot& slot : mSlots) {
        slot.rest();
        slot.showPlayhead(); // bypassed, no block shows it
    }
}

void Tessivar::OnReset() {
    // Files that changed on disk, or whose last read failed, are read again on the loader threads: this
    // may run on the audio thread.
    mLoader.requestRefresh();
}

void Tessivar::OnBeforeProcessing() {
    // An offline render's first block must already have every file.
    waitForLoads(SlotLoader::kLongestWait);
}
