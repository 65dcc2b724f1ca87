#pragma once
// One note slot: a file path, the decoded file and the play position.
//
// The path and the requests belong to the non-audio threads ([UI] slot commands and state); loads run
// on the loader threads ([loader]); the play position and the adopted sample belong to the audio thread.
// They meet only in the handover. Every load carries a ticket: a newer request supersedes older ones,
// whose results are dropped, so the last request for a slot is the one that stays.
#include "Playhead.h"
#include "SampleHandover.h"
#include "SampleOverview.h"

#include "platform/FileStamp.h"
#include "platform/WideString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

enum class SlotStatus : uint8_t {
    kEmpty,   // no path
    kLoading, // a load is requested or running; the slot sounds its previous content meanwhile
    kLoaded,  // the file at the path is in memory
    kFailed,  // the path is kept, but its file could not be read or decoded
};

// Why a slot is kFailed.
enum class SlotFailure : uint8_t {
    kNone,
    kMissing,    // nothing to open at the path (no file, or a folder)
    kUnreadable, // the file is there, but it could not be read or decoded
};

// What the editor shows of a slot, as one consistent picture.
struct SlotDisplay {
    WideString path;
    SlotStatus status = SlotStatus::kEmpty;
    SlotFailure failure = SlotFailure::kNone;
    // Of the content the last load ended with; null without one. While a load runs it is still the old one.
    std::shared_ptr<const SampleOverview> overview;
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

    SlotStatus status() const;   // [UI]
    SlotDisplay display() const; // [UI]
    // [any] Changes whenever display() would, without a lock: the editor reads it every frame.
    uint64_t revision() const { return mRevision.load(std::memory_order_acquire); }

    // [UI][loader] The most recently loaded content (null: no sample), under the loaders' lock.
    void inspectSample(const std::function<void(const Sample*)>& visit) const { mHandover.inspect(visit); }

    // [audio] A note-on: play from the first frame.
    void restart() {
        playPosition = 0;
        mPlayhead.started();
    }
    // [audio] Stops playing: silent until the next note-on.
    void rest() { playPosition = sample() ? sample()->frames : 0; }
    // [audio] After each block: tells the editor how far the slot has played.
    void showPlayhead() { mPlayhead.show(playPosition, sample() ? sample()->frames : 0); }
    // [any] What the audio thread last told.
    Playhead::Reading playhead() const { return mPlayhead.read(); }

    // [audio] Block start: take over a newly loaded sample, which starts at rest.
    void adoptLoadedSample() {
        if (mHandover.adopt()) playPosition = mHandover.current() ? mHandover.current()->frames : 0;
    }
    // [audio] The sample being played, or null.
    const Sample* sample() const { return mHandover.current(); }

    int64_t playPosition = 0; // [audio] next frame to play; the sample's frame count when at rest

  private:
    void changed() { mRevision.fetch_add(1, std::memory_order_release); } // under mLock

    mutable std::mutex mLock; // guards everything below but the atomics
    WideString mPath;
    std::atomic<uint64_t> mTicket{
        0}; // the newest request; changed under mLock, read without it while decoding
    SlotStatus mStatus = SlotStatus::kEmpty;
    SlotFailure mFailure = SlotFailure::kNone;
    std::shared_ptr<const SampleOverview> mOverview;
    std::atomic<uint64_t> mRevision{0};
    // Where the current content came from, as it was when it was read.
    WideString mHeldPath;
    std::optional<platform::FileStamp> mHeldStamp;

    SampleHandover mHandover;
    Playhead mPlayhead;
};
