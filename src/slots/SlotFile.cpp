#include "SlotFile.h"

#include "SampleCache.h"

#include "framework/AudioThread.h"

#include <cstdlib>
#include <new>

namespace {

SlotFailure failureOf(DecodeFailure failure, const platform::FileExamination& examined) {
    switch (failure) {
    case DecodeFailure::kNone:
    case DecodeFailure::kStopped:
        return SlotFailure::kNone;
    case DecodeFailure::kCannotOpen:
        return examined.found == platform::FileExamination::Found::kNoFile ? SlotFailure::kMissing
                                                                           : SlotFailure::kUnreadable;
    case DecodeFailure::kUnreadable:
        return SlotFailure::kUnreadable;
    case DecodeFailure::kOverMemoryCeiling:
        return SlotFailure::kTooLarge;
    case DecodeFailure::kOutOfMemory:
        return SlotFailure::kOutOfMemory;
    }
    return SlotFailure::kUnreadable;
}

} // namespace

WideString SlotFile::path() const {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return mPath;
}

uint64_t SlotFile::request(Request request) {
    mRequest = request;
    mStatus = SlotStatus::kLoading;
    changed();
    return ++mTicket;
}

uint64_t SlotFile::requestPath(WideString path, Read read) {
    audiothread::forbid("locking a slot");
    WideString replaced; // freed after the lock
    std::lock_guard<std::mutex> guard(mLock);
    replaced.swap(mPath);
    mPath.swap(path);
    return request({read, 0});
}

uint64_t SlotFile::requestReload() {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return request({Read::kAlways, 0});
}

uint64_t SlotFile::requestStep(StepDirection direction, Arrival arrival) {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    const int earlier = mStatus == SlotStatus::kLoading ? mRequest.steps : 0;
    return request({Read::kAlways, earlier + (direction == StepDirection::Next ? 1 : -1), arrival});
}

void SlotFile::fail(uint64_t ticket, SlotFailure failure) {
    SampleHandover::Leftovers replaced;
    std::shared_ptr<const SampleOverview> overview;
    std::lock_guard<std::mutex> guard(mLock);
    if (ticket != mTicket) return;
    replaced = mHandover.publish(nullptr);
    hold(overview);
    mStatus = mHeldStatus = SlotStatus::kFailed;
    mFailure = mHeldFailure = failure;
    changed();
}

bool SlotFile::holds(const WideString& path, const platform::FileExamination& examined) const {
    // A file that cannot be examined now is taken for the one held: a passing error loses no sample.
    return path == mHeldPath && mHeldStatus != SlotStatus::kFailed &&
           (examined == mHeldExamined || examined.found == platform::FileExamination::Found::kUnknown);
}

bool SlotFile::run(uint64_t ticket, const std::function<void()>& progressed) {
    audiothread::forbid("loading a file");
    try {
        return runRequest(ticket, progressed);
    } catch (const std::bad_alloc&) {
        fail(ticket, SlotFailure::kOutOfMemory);
    } catch (...) {
        fail(ticket, SlotFailure::kUnreadable);
    }
    return false;
}

bool SlotFile::runRequest(uint64_t ticket, const std::function<void()>& progressed) {
    Request request;
    WideString path;
    {
        std::lock_guard<std::mutex> guard(mLock);
        if (ticket != mTicket) return false;
        request = mRequest;
        path = mPath;
    }
    if (request.steps != 0) {
        // Listed here, never on the editor's thread; the path moves only if no later request came.
        const StepDirection direction = request.steps < 0 ? StepDirection::Previous : StepDirection::Next;
        WideString next = path;
        for (int i = 0; i < std::abs(request.steps) && mTicket.load(std::memory_order_relaxed) == ticket; ++i)
            next = findNeighbourPath(next, direction);
        std::lock_guard<std::mutex> guard(mLock);
        if (ticket != mTicket) return false;
        mRequest.steps = 0; // found: a later press steps on from here
        mPath = next;
        path.swap(next);
        changed();
    }
    // Examined before reading: an edit made while the file is read shows as a change at the next reset.
    const platform::FileExamination examined = platform::examineFile(path);
    if (request.read == Read::kIfChanged) {
        std::lock_guard<std::mutex> guard(mLock);
        if (ticket != mTicket) return false;
        if (holds(path, examined)) {
            mStatus = mHeldStatus;
            mFailure = mHeldFailure;
            changed();
            return mStatus == SlotStatus::kLoaded;
        }
    }
    return read(ticket, std::move(path), examined, progressed);
}

void SlotFile::refresh(const std::function<void()>& progressed) {
    audiothread::forbid("refreshing a slot");
    uint64_t ticket = 0;
    try {
        WideString path;
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (mAbandoned || mStatus == SlotStatus::kLoading) return; // the pending request decides
            ticket = mTicket;
            path = mPath;
        }
        const platform::FileExamination examined = platform::examineFile(path);
        {
            std::lock_guard<std::mutex> guard(mLock);
            if (ticket != mTicket || holds(path, examined)) return;
            ticket = request({Read::kAlways, 0});
        }
        read(ticket, std::move(path), examined, progressed);
    } catch (const std::bad_alloc&) {
        fail(ticket, SlotFailure::kOutOfMemory);
    } catch (...) {
        fail(ticket, SlotFailure::kUnreadable);
    }
}

bool SlotFile::read(uint64_t ticket, WideString path, const platform::FileExamination& examined,
                    const std::function<void()>& progressed) {
    samplecache::Obtained obtained;
    if (examined.found == platform::FileExamination::Found::kNoFile) {
        // Nothing to open: the library is not asked (its failed opens write globals of its own).
        obtained.failure = path.empty() ? DecodeFailure::kNone : DecodeFailure::kCannotOpen;
    } else {
        const auto stillWanted = [&] { return mTicket.load(std::memory_order_relaxed) == ticket; };
        const auto goOn = [&] {
            if (progressed) progressed();
            return stillWanted(); // a newer request stops this read
        };
        const samplecache::Decode decode = [&path](const BetweenChunks& betweenChunks) {
            DecodeResult decoded = decodeAudioFile(path, betweenChunks);
            // Here, on the loader thread, never on the editor's or the audio thread; once per sound.
            if (decoded.sample) decoded.sample->overview = makeSampleOverview(*decoded.sample);
            return decoded;
        };
        if (examined.found == platform::FileExamination::Found::kFile) {
            obtained = samplecache::obtain(path, examined.stamp, decode, goOn, stillWanted);
        } else { // no stamp to know the sound by: a copy of its own
            DecodeResult decoded = decode(goOn);
            obtained.failure = decoded.failure;
            if (decoded.sample) obtained.sample = std::move(decoded.sample);
        }
    }
    if (obtained.failure == DecodeFailure::kStopped) return false;
    return finish(ticket, std::move(path), examined, std::move(obtained.sample),
                  failureOf(obtained.failure, examined));
}

bool SlotFile::finish(uint64_t ticket, WideString path, const platform::FileExamination& examined,
                      std::shared_ptr<const Sample> sample, SlotFailure failure) {
    // Declared before the lock, so that what is replaced is let go of after it.
    SampleHandover::Leftovers replaced;
    std::shared_ptr<const SampleOverview> overview = sample ? sample->overview : nullptr;
    std::shared_ptr<const Sample> dropped;
    std::lock_guard<std::mutex> guard(mLock);
    if (ticket != mTicket) {
        dropped = std::move(sample); // superseded: what was read goes (unless others hold it)
        return false;
    }
    const bool loaded = sample != nullptr;
    replaced = mHandover.publish(std::move(sample), mRequest.arrival);
    mHeldPath.swap(path);
    mHeldExamined = examined;
    mStatus = loaded ? SlotStatus::kLoaded : mHeldPath.empty() ? SlotStatus::kEmpty : SlotStatus::kFailed;
    mFailure = mStatus == SlotStatus::kFailed ? failure : SlotFailure::kNone;
    mHeldStatus = mStatus;
    mHeldFailure = mFailure;
    hold(overview);
    changed();
    return loaded;
}

void SlotFile::hold(std::shared_ptr<const SampleOverview>& overview) {
    if (overview) overview->holders.fetch_add(1, std::memory_order_relaxed);
    if (mOverview) mOverview->holders.fetch_sub(1, std::memory_order_relaxed);
    mOverview.swap(overview);
}

SlotFile::~SlotFile() {
    std::shared_ptr<const SampleOverview> none;
    hold(none);
}

void SlotFile::unload() {
    audiothread::forbid("locking a slot");
    SampleHandover::Leftovers replaced;
    std::shared_ptr<const SampleOverview> overview;
    WideString heldPath;
    std::lock_guard<std::mutex> guard(mLock);
    ++mTicket;
    replaced = mHandover.publish(nullptr);
    mHeldPath.swap(heldPath);
    mHeldExamined = {};
    mStatus = mHeldStatus = SlotStatus::kEmpty;
    mFailure = mHeldFailure = SlotFailure::kNone;
    hold(overview);
    changed();
}

void SlotFile::abandon() {
    std::lock_guard<std::mutex> guard(mLock);
    mAbandoned = true;
    ++mTicket;
}

SlotStatus SlotFile::status() const {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return mStatus;
}

SlotDisplay SlotFile::display() const {
    audiothread::forbid("locking a slot");
    std::lock_guard<std::mutex> guard(mLock);
    return {mPath, mStatus, mFailure, mOverview};
}
