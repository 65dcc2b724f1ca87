#pragma once
// A slot's file: its path, the requests for it and what the last one ended with, and the handover of the
// decoded sample to the audio thread. The slot and the loads running for it share it, so that a load
// which outlives its instance (a read that the system holds) touches nothing of the instance, and what it
// read is dropped.
//
// Every request carries a ticket: a newer request supersedes every older one, queued or running, whose
// reads stop at their next chunk and whose results are dropped. The last request decides both the file
// heard and the file shown.
#include "NeighbourPath.h"
#include "SampleHandover.h"
#include "SampleOverview.h"

#include "platform/FileStamp.h"
#include "platform/WideString.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

enum class SlotStatus : uint8_t {
    kEmpty,   // no path
    kLoading, // a request is queued or running; the slot sounds its previous content meanwhile
    kLoaded,  // the file at the path is in memory
    kFailed,  // the path is kept, but its file could not be read or decoded
};

// Why a slot is kFailed.
enum class SlotFailure : uint8_t {
    kNone,
    kMissing,     // nothing to open at the path (no file, or a folder)
    kUnreadable,  // the file is there, but it could not be read or decoded
    kTooLarge,    // decoded, it would not fit in the memory that the machine has free
    kOutOfMemory, // the system refused memory (or a thread) for the load
};

// What the editor shows of a slot, as one consistent picture.
struct SlotDisplay {
    WideString path;
    SlotStatus status = SlotStatus::kEmpty;
    SlotFailure failure = SlotFailure::kNone;
    // Of the content the last load ended with; null without one. While a load runs it is still the old one.
    std::shared_ptr<const SampleOverview> overview;

    // The last load found nothing at the path: the file is to be located again.
    bool missing() const { return status == SlotStatus::kFailed && failure == SlotFailure::kMissing; }
};

class SlotFile {
  public:
    // When a request reads its file: always (a path set by the user, a reload), or only when it differs
    // from what the slot holds or its last read failed (a restored state).
    enum class Read : uint8_t { kAlways, kIfChanged };
    // How the file that a request reads arrives on the audio thread (SampleHandover).
    using Arrival = SampleHandover::Arrival;

    SlotFile() = default;
    ~SlotFile();
    SlotFile(const SlotFile&) = delete;
    SlotFile& operator=(const SlotFile&) = delete;

    // [UI][loader] The slot's file path; empty when it has none.
    WideString path() const;

    // [UI] Requests. Each sets what the slot is to hold, returns its ticket at once and supersedes every
    // earlier request; the slot reads "loading" until the request ends. Pass the ticket to run().
    uint64_t requestPath(WideString path, Read read);
    uint64_t requestReload(); // the current path, read again
    // The entry before or after the current path in its folder, found when the request runs. Steps asked
    // for before the last one found its entry add up: two quick presses step twice. The file arrives as
    // the last press asked.
    uint64_t requestStep(StepDirection direction, Arrival arrival = Arrival::kAtRest);
    // [any but audio] A request that could not be queued ends with `failure`.
    void fail(uint64_t ticket, SlotFailure failure);

    // [loader] Carries out request `ticket` and hands what it read to the audio thread, which then holds
    // it at rest; true when a file is in memory afterwards. Does nothing, stops reading, or drops the
    // result once a later request superseded `ticket`. A failed read leaves no sample; the path stays.
    // `progressed` runs between the chunks of the read. Never throws.
    bool run(uint64_t ticket, const std::function<void()>& progressed = {});
    // [loader] A reset's look at the slot: reads its file again when it differs from what the slot holds
    // (another path, size or last-write time) or when its last read failed; a file that cannot be examined
    // now keeps its sample. A slot with a request pending is left to it. Never throws.
    void refresh(const std::function<void()>& progressed = {});
    // [loader] Drops the sample, if any.
    void unload();
    // [UI] The slot goes: every request is superseded, and loads still running drop what they read.
    void abandon();

    SlotStatus status() const;   // [UI]
    SlotDisplay display() const; // [UI]
    // [any] Changes whenever display() would, without a lock: the editor reads it every frame.
    uint64_t revision() const { return mRevision.load(std::memory_order_acquire); }

    SampleHandover& handover() { return mHandover; }
    const SampleHandover& handover() const { return mHandover; }

  private:
    struct Request {
        Read read = Read::kAlways;
        int steps = 0; // entries to move in the folder first: < 0 back, > 0 on
        Arrival arrival = Arrival::kAtRest;
    };
    uint64_t request(Request request);                                                   // under mLock
    bool holds(const WideString& path, const platform::FileExamination& examined) const; // under mLock
    bool read(uint64_t ticket, WideString path, const platform::FileExamination& examined,
              const std::function<void()>& progressed);
    bool runRequest(uint64_t ticket, const std::function<void()>& progressed);
    bool finish(uint64_t ticket, WideString path, const platform::FileExamination& examined,
                std::shared_ptr<const Sample> sample, SlotFailure failure);
    // Makes `overview` the slot's (counted among its sound's holders); `overview` gets the one replaced,
    // to be let go of after the lock. Under mLock.
    void hold(std::shared_ptr<const SampleOverview>& overview);
    void changed() { mRevision.fetch_add(1, std::memory_order_release); } // under mLock

    mutable std::mutex mLock; // guards everything below but the atomics
    WideString mPath;
    // The newest request; changed under mLock, read without it while decoding.
    std::atomic<uint64_t> mTicket{0};
    Request mRequest; // of mTicket
    bool mAbandoned = false;
    SlotStatus mStatus = SlotStatus::kEmpty;
    SlotFailure mFailure = SlotFailure::kNone;
    std::shared_ptr<const SampleOverview> mOverview;
    std::atomic<uint64_t> mRevision{0};
    // What the last finished read ended with, and where its content came from as it was when read.
    WideString mHeldPath;
    platform::FileExamination mHeldExamined;
    SlotStatus mHeldStatus = SlotStatus::kEmpty;
    SlotFailure mHeldFailure = SlotFailure::kNone;

    SampleHandover mHandover;
};
