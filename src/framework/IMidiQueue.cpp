#include "IMidiQueue.h"

#include <cstdlib>
#include <cstring>
#include <limits>

IMidiQueue::IMidiQueue(int initialSize, int growth) : mGrowth(growth) {
    if (initialSize > 0) {
        mBuf = static_cast<IMidiMsg*>(std::malloc(sizeof(IMidiMsg) * static_cast<size_t>(initialSize)));
        if (mBuf) mSize = initialSize;
    }
}

IMidiQueue::~IMidiQueue() {
    std::free(mBuf);
}

void IMidiQueue::compact() {
    if (mFront == 0) return;
    std::memmove(mBuf, mBuf + mFront, sizeof(IMidiMsg) * static_cast<size_t>(mBack - mFront));
    mBack -= mFront;
    mFront = 0;
}

bool IMidiQueue::grow() {
    if (mGrowth <= 0 || mSize > std::numeric_limits<int>::max() - mGrowth) return false;
    const int newSize = mSize + mGrowth;
    void* bigger = std::realloc(mBuf, sizeof(IMidiMsg) * static_cast<size_t>(newSize));
    if (!bigger) return false;
    mBuf = static_cast<IMidiMsg*>(bigger);
    mSize = newSize;
    return true;
}

bool IMidiQueue::Add(const IMidiMsg& msg) {
    if (mBack == mSize) {
        compact();
        if (mBack == mSize && !grow()) return false;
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
