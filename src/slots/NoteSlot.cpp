/*
 * Keeps one slot's path, load state and decoded sample in step across threads, with one lock over
 * the fields and a ticket that numbers the requests. requestLoad() raises the ticket, and load()
 * with that ticket reads the file outside the lock, then publishes the result only if the ticket
 * is still the newest. refresh() asks for a load of its own when the path or the file's stamp
 * differs from what is held.
 */
#include "NoteSlot.h"

#include "framework/AudioThread.h"

NoteSlot::NoteSlot() {
    bindAudioFileLibrary();
}

WideString NoteSlot::path() const {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return mPath;
}

// Leaves the ticket and the held sample alone: the new path is read by the next load() or
// refresh().
void NoteSlot::setPath(WideString newPath) {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    mPath = std::move(newPath);
    changed();
}

SlotStatus NoteSlot::status() const {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return mStatus;
}

// Copies all four under one lock, so path, status, failure and overview belong to the same moment.
SlotDisplay NoteSlot::display() const {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return {mPath, mStatus, mFailure, mOverview};
}

// Two requests in a row may return 5 and 6; load(5) then returns false and load(6) does the work.
uint64_t NoteSlot::requestLoad() {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    mStatus = SlotStatus::kLoading;
    changed();
    return ++mTicket;
}

bool NoteSlot::load(uint64_t ticket, const std::function<void()>& betweenChunks) {
    audiothread::forbid("loading a file");
    WideString path;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (ticket != mTicket) return false;
        path = mPath;
    }
    // Stamped before reading: an edit made while the file is read shows as a change at the next refresh.
    std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
    // Reads the ticket without the lock, so it only ends a useless read early; the check under the
    // lock below decides.
    const auto goOn = [&] {
        if (betweenChunks) betweenChunks();
        return mTicket.load(std::memory_order_relaxed) == ticket; // a newer request stops this read
    };
    std::unique_ptr<Sample> decoded = path.empty() ? nullptr : decodeAudioFile(path, goOn).sample;
    // Here, on the loader thread, never on the editor's or the audio thread.
    std::shared_ptr<const SampleOverview> overview = decoded ? makeSampleOverview(*decoded) : nullptr;
    // Noted now, because publishing moves `decoded` away.
    const bool loaded = decoded != nullptr;

    std::lock_guard<std::mutex> guard(mLock);
    if (ticket != mTicket) return false; // superseded: what was read goes
    mHandover.publish(std::move(decoded));
    mHeldPath = std::move(path);
    // Kept after a failure too, so refresh() does not read an unchanged bad file again.
    mHeldStamp = stamp;
    mStatus = loaded ? SlotStatus::kLoaded : mHeldPath.empty() ? SlotStatus::kEmpty : SlotStatus::kFailed;
    mFailure = mStatus != SlotStatus::kFailed ? SlotFailure::kNone
               : stamp                        ? SlotFailure::kUnreadable
                                              : SlotFailure::kMissing;
    mOverview = std::move(overview);
    changed();
    return loaded;
}

void NoteSlot::refresh(const std::function<void()>& betweenChunks) {
    audiothread::forbid("refreshing a slot");
    uint64_t ticket = 0;
    WideString path;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (mStatus == SlotStatus::kLoading) return; // the pending load reads the file anyway
        ticket = mTicket;
        path = mPath;
    }
    const std::optional<platform::FileStamp> stamp = platform::fileStamp(path);
    {
        std::lock_guard<std::mutex> guard(mLock);
        // A changed ticket means a request or unload came in during the look at the disk.
        if (ticket != mTicket || (path == mHeldPath && stamp == mHeldStamp)) return;
        mStatus = SlotStatus::kLoading;
        changed();
        ticket = ++mTicket;
    }
    load(ticket, betweenChunks);
}

void NoteSlot::unload() {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    // Makes a load still reading drop its result, which would otherwise bring the sample back.
    ++mTicket;
    mHandover.publish(nullptr);
    mHeldPath.clear();
    mHeldStamp.reset();
    mStatus = SlotStatus::kEmpty;
    mFailure = SlotFailure::kNone;
    mOverview.reset();
    changed();
}
