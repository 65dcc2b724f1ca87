#pragma once
// One note slot: a file path, the decoded file and the play position.
//
// The path and loads belong to the non-audio threads ([UI] slot commands and state, [setup] the reset);
// the play position and the adopted sample belong to the audio thread. They meet only in the handover.
#include "SampleHandover.h"

#include "platform/WideString.h"

#include <cstdint>
#include <mutex>

class NoteSlot {
  public:
    NoteSlot(); // binds the audio-file library (once per process)
    NoteSlot(const NoteSlot&) = delete;
    NoteSlot& operator=(const NoteSlot&) = delete;

    // [UI][setup] The slot's file path; empty when it has none.
    WideString path() const;
    void setPath(WideString newPath);

    // [UI][setup] Decodes the file at the current path and hands it to the audio thread, which then
    // holds it at rest. On failure the slot ends with no sample; the path stays. Loads of one slot run
    // one after the other, so the last load to start is the one that stays.
    bool load();
    // [setup] Drops the sample, if any.
    void unload();

    // [UI][setup] The most recently loaded content (null: no sample), under the loaders' lock.
    void inspectSample(const std::function<void(const Sample*)>& visit) const { mHandover.inspect(visit); }

    // [audio] Block start: take over a newly loaded sample, which starts at rest.
    void adoptLoadedSample() {
        if (mHandover.adopt()) playPosition = mHandover.current() ? mHandover.current()->frames : 0;
    }
    // [audio] The sample being played, or null.
    const Sample* sample() const { return mHandover.current(); }

    int64_t playPosition = 0; // [audio] next frame to play; the sample's frame count when at rest

  private:
    mutable std::mutex mPathLock;
    WideString mPath;
    std::mutex mLoadLock;
    SampleHandover mHandover;
};
