#pragma once
// One note slot: a file path, the decoded file and the play position.
//
// The path and the requests belong to the non-audio threads ([UI] slot commands and state); loads run
// on the loader threads ([loader]); the play position and the adopted sample belong to the audio thread.
// They meet only in the handover. Every load carries a ticket: a newer request supersedes older ones,
// whose results are dropped, so the last request for a slot is the one that stays.
#include "SampleHandover.h"

#include "platform/FileStamp.h"
#include "platform/WideString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

enum class SlotStatus : uint8_t {
    kEmpty,   // no path
    kLoading, // a load is requested or running; the slot sounds its previous content meanwhile
    kLoaded,  // the file at the path is in memory
    kFailed,  // the path is kept, but its file could not be read or decoded
};

class NoteSlot {
  public:
    NoteSlot(); // binds the audio-file library (once per process)
    NoteSlot(const NoteSlot&) = delete;
    NoteSlot& operator=(const NoteSlot&) = delete;

    // [UI][loader] The slot's file path; empty when it has none. Setting it loads nothing.
    WideString path() const;
    void setPath(WideString newPath);

    // [UI] Asks for a load of the current path and returns its ticket; the slot reads "loading" until the
    // load of this ticket or a later one ends. Pass the ticket to load() on a loader thread.
    uint64_t requestLoad();
    // [loader] Reads and decodes the file at the current path and hands it to the audio thread, which then
    // holds it at rest; returns whether it loaded. Does nothing, stops reading, or drops the result once a
    // later request superseded `ticket`. On failure the slot ends with no sample; the path stays.
    // `betweenChunks` runs between the chunks of the read.
    bool load(uint64_t ticket, const std::function<void()>& betweenChunks = {});
    // [loader] A load of its own, at once.
    bool load() { return load(requestLoad()); }
    // [loader] Reloads when the file at the path differs from what the slot holds (another path, size or
    // last-write time); an unchanged file is not read again. A slot without a path ends empty.
    void refresh(const std::function<void()>& betweenChunks = {});
    // [loader] Drops the sample, if any.
    void unload();
    // [loader] Frees the samples that the audio thread has let go of.
    void reclaim() { mHandover.reclaim(); }

    SlotStatus status() const; // [UI]

    // [UI][loader] The most recently loaded content (null: no sample), under the loaders' lock.
    void inspectSample(const std::function<void(const Sample*)>& visit) const { mHandover.inspect(visit); }

    // [audio] Block start: take over a newly loaded sample, which starts at rest.
    void adoptLoadedSample() {
        if (mHandover.adopt()) playPosition = mHandover.current() ? mHandover.current()->frames : 0;
    }
    // [audio] The sample being played, or null.
    const Sample* sample() const { return mHandover.current(); }

    int64_t playPosition = 0; // [audio] next frame to play; the sample's frame count when at rest

  private:
    mutable std::mutex mLock; // guards everything below
    WideString mPath;
    std::atomic<uint64_t> mTicket{
        0}; // the newest request; changed under mLock, read without it while decoding
    SlotStatus mStatus = SlotStatus::kEmpty;
    // Where the current content came from, as it was when it was read.
    WideString mHeldPath;
    std::optional<platform::FileStamp> mHeldStamp;

    SampleHandover mHandover;
};
