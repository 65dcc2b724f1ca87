#include "Tessivar.h"

#include "LiveInstances.h"
#include "SlotButtonNames.h"
#include "SlotNoteNames.h"
#include "TessivarConfig.h"
#include "editor/EditorLayout.h"
#include "editor/SampleFileChoice.h"
#include "editor/SlotPanels.h"
#include "editor/UserSettings.h"
#include "framework/graphics/IGraphics.h"
#include "platform/FileManager.h"
#include "platform/FileStamp.h"
#include "slots/PathMove.h"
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
    live_instances::add(*this);
}

Tessivar::~Tessivar() {
    live_instances::remove(*this);
}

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
    // On Linux the chooser leaves the editor working: a double-click must not open a second one.
    if (mLocating) return;
    mLocating = true;
    const SlotDisplay shown = noteSlot(slot).display();
    const bool missing = shown.missing();
    // As with the folder buttons, only the open editor, which holds this instance, calls back.
    mChooseSampleFile(GetUI(*this), shown.path,
                      [this, slot, missing, path = shown.path](std::optional<WideString> picked) {
                          mLocating = false;
                          if (!picked) return;
                          if (missing)
                              relinkMovedFiles(slot, path, std::move(*picked));
                          else
                              setSlotPath(slot, std::move(*picked));
                      });
}

void Tessivar::relinkMovedFiles(int slot, const WideString& missingPath, WideString picked) {
    const std::optional<PathMove> move = PathMove::between(missingPath, picked);
    setSlotPath(slot, std::move(picked));
    if (!move) return;
    live_instances::forEach([&](Tessivar& instance) {
        for (int i = 0; i < kNumNoteSlots; ++i) {
            const SlotDisplay shown = instance.noteSlot(i).display();
            if ((&instance == this && i == slot) || !shown.missing()) continue;
            // Looked at here, on the UI thread, as a drop looks at its files: only where the picked file
            // was just found. A path that cannot be looked at now stays as it was.
            const std::optional<WideString> moved = move->apply(shown.path);
            if (moved && platform::examineFile(*moved).found == platform::FileExamination::Found::kFile)
                instance.setSlotPath(i, *moved);
        }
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
