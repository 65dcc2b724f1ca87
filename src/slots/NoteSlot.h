#pragma once
// One note slot: its file (path, requests, the decoded sample; see SlotFile) and the play position.
//
// The requests belong to the non-audio threads ([UI] slot commands and state); loads run on the loader
// threads ([loader]); the play position and the adopted sample belong to the audio thread. They meet
// only in the handover.
#include "Playhead.h"
#include "SlotFile.h"

#include <cstdint>
#include <functional>
#include <memory>

class NoteSlot {
  public:
    using Read = SlotFile::Read;

    NoteSlot(); // binds the audio-file library (once per process)
    ~NoteSlot(); // loads still running for the slot drop what they read
    NoteSlot(const NoteSlot&) = delete;
    NoteSlot& operator=(const NoteSlot&) = delete;

    // [UI][loader] The slot's file path; empty when it has none.
    WideString path() const { return mFile->path(); }

    // [UI] Gives the slot `path` and asks for its file; returns the request's ticket for load(). The slot
    // reads "loading" until this request or a later one ends. See SlotFile for `read`.
    uint64_t requestLoad(WideString path, Read read = Read::kAlways) {
        return mFile->requestPath(std::move(path), read);
    }
    // [UI] Asks for the current path's file again.
    uint64_t requestLoad() { return mFile->requestReload(); }
    // [UI] Asks for the entry before or after the current path in its folder; `arrival` says whether its
    // file is heard once it is in.
    uint64_t requestStep(StepDirection direction, SlotFile::Arrival arrival = SlotFile::Arrival::kAtRest) {
        return mFile->requestStep(direction, arrival);
    }
    // [loader] Carries out request `ticket` (SlotFile::run); true when a file is in memory afterwards.
    bool load(uint64_t ticket, const std::function<void()>& progressed = {}) {
        return mFile->run(ticket, progressed);
    }
    // [loader] A load of its own, at once: of `path`, or of the current path.
    bool load(WideString path) { return load(requestLoad(std::move(path))); }
    bool load() { return load(requestLoad()); }
    // [loader] A reset's look at the slot (SlotFile::refresh).
    void refresh(const std::function<void()>& progressed = {}) { mFile->refresh(progressed); }
    // [loader] Drops the sample, if any.
    void unload() { mFile->unload(); }
    // [loader] Frees the samples that the audio thread has let go of.
    void reclaim() { mFile->handover().reclaim(); }

    // [UI][loader] What the loads for this slot share; it may outlive the slot.
    const std::shared_ptr<SlotFile>& file() const { return mFile; }

    SlotStatus status() const { return mFile->status(); }    // [UI]
    SlotDisplay display() const { return mFile->display(); } // [UI]
    // [any] Changes whenever display() would, without a lock: the editor reads it every frame.
    uint64_t revision() const { return mFile->revision(); }

    // [UI][loader] The most recently loaded content (null: no sample), under the loaders' lock.
    void inspectSample(const std::function<void(const Sample*)>& visit) const {
        mFile->handover().inspect(visit);
    }

    // [audio] A note-on: play from the first frame.
    void restart() {
        playPosition = 0;
        mPlayhead.started();
    }
    // [audio] Stops playing: silent until the next note-on; a file on its way arrives at rest too.
    void rest() {
        playPosition = sample() ? sample()->frames : 0;
        mHandover.quieten();
    }
    // [audio] After each block: tells the editor how far the slot has played.
    void showPlayhead() { mPlayhead.show(playPosition, sample() ? sample()->frames : 0); }
    // [any] What the audio thread last told.
    Playhead::Reading playhead() const { return mPlayhead.read(); }

    // [audio] Block start: take over a newly loaded sample, which starts at rest, or from its first frame
    // when it was asked to be heard.
    void adoptLoadedSample() {
        switch (mHandover.adopt()) {
        case SampleHandover::Adoption::kNone:
            break;
        case SampleHandover::Adoption::kAtRest:
            playPosition = mHandover.current() ? mHandover.current()->frames : 0;
            break;
        case SampleHandover::Adoption::kHeard:
            restart();
            break;
        }
    }
    // [audio] The sample being played, or null.
    const Sample* sample() const { return mHandover.current(); }

    int64_t playPosition = 0; // [audio] next frame to play; the sample's frame count when at rest

  private:
    std::shared_ptr<SlotFile> mFile;
    SampleHandover& mHandover; // mFile's, for the audio thread
    Playhead mPlayhead;
};
