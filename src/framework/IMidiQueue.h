#pragma once
// Pending MIDI messages of the audio thread, kept in ascending order of offset (equal offsets in
// arrival order). Storage grows in fixed steps only when more messages are pending than it holds;
// everything else is allocation-free. Not thread-safe: the audio thread owns it.
#include "IMidiMsg.h"

class IMidiQueue {
  public:
    static constexpr int kDefaultGrowth = 512;

    // Tries to obtain storage for `initialSize` messages; on failure the queue starts with none.
    explicit IMidiQueue(int initialSize = kDefaultGrowth, int growth = kDefaultGrowth);
    ~IMidiQueue();
    IMidiQueue(const IMidiQueue&) = delete;
    IMidiQueue& operator=(const IMidiQueue&) = delete;

    // Returns false when the message was dropped because the storage could not grow.
    bool Add(const IMidiMsg& msg);

    bool Empty() const { return mFront == mBack; }
    int ToDo() const { return mBack - mFront; }
    const IMidiMsg& Peek() const { return mBuf[mFront]; }
    void Remove() { ++mFront; }

    // End of a block of `nFrames`: drops consumed messages and moves the rest back in time.
    void Flush(int nFrames);
    void Clear() { mFront = mBack = 0; }

    int GetSize() const { return mSize; }

  private:
    void compact();
    bool grow();

    IMidiMsg* mBuf = nullptr;
    int mSize = 0;
    int mGrowth;
    int mFront = 0;
    int mBack = 0;
};
