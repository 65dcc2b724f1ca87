#pragma once
// Pending MIDI messages of the audio thread, kept in ascending order of offset (equal offsets in
// arrival order). Its storage is obtained once, when the queue is made, and never grows: the audio
// thread must not allocate. A message that finds the queue full is dropped and counted. Not
// thread-safe: the audio thread owns it.
#include "IMidiMsg.h"

#include <cstdint>

class IMidiQueue {
  public:
    // [UI] Tries to obtain storage for `capacity` messages; on failure the queue holds none.
    explicit IMidiQueue(int capacity);
    ~IMidiQueue();
    IMidiQueue(const IMidiQueue&) = delete;
    IMidiQueue& operator=(const IMidiQueue&) = delete;

    // Returns false when the message was dropped because the queue is full.
    bool Add(const IMidiMsg& msg);

    bool Empty() const { return mFront == mBack; }
    int ToDo() const { return mBack - mFront; }
    const IMidiMsg& Peek() const { return mBuf[mFront]; }
    void Remove() { ++mFront; }

    // End of a block of `nFrames`: drops consumed messages and moves the rest back in time.
    void Flush(int nFrames);
    void Clear() { mFront = mBack = 0; }

    int GetSize() const { return mSize; }
    // Messages dropped because the queue was full, since it was made.
    int64_t Dropped() const { return mDropped; }

  private:
    void compact();

    IMidiMsg* mBuf = nullptr;
    int mSize = 0;
    int mFront = 0;
    int mBack = 0;
    int64_t mDropped = 0;
};
