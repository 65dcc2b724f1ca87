#include "IMidiQueue.h"

#include <cstring>
#include <new>

IMidiQueue::IMidiQueue(int capacity) {
    if (capacity > 0) {
        mBuf = new (std::nothrow) IMidiMsg[static_cast<size_t>(capacity)];
        if (mBuf) mSize = capacity;
    }
}

IMidiQueue::~IMidiQueue() {
    delete[] mBuf;
}

void IMidiQueue::compact() {
    if (mFront == 0) return;
    std::memmove(mBuf, mBuf + mFront, sizeof(IMidiMsg) * static_cast<size_t>(mBack - mFront));
    mBack -= mFront;
    mFront = 0;
}

bool IMidiQueue::Add(const IMidiMsg& msg) {
    if (mBack == mSize) {
        compact();
        if (mBack == mSize) {
            ++mDropped;
            return false;
        }
    }
    // Usually the new message belongs at the end; walk back past later offsets otherwise.
    int pos = mBack;
    while (pos > mFront && mBuf[pos - 1].mOffset > msg.mOffset)
        --pos;
    std::memmove(mBuf + pos + 1, mBuf + pos, sizeof(IMidiMsg) * static_cast<size_t>(mBack - pos));
    mBuf[pos] = msg;
    ++mBack;
    return true;
}

void IMidiQueue::Flush(int nFrames) {
    compact();
    for (int i = 0; i < mBack; ++i)
        mBuf[i].mOffset -= nFrames;
}
