#include "SampleValues.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Values in `channels` runs of `frames`, or -1 when that many `elementSize`-byte values exceed memory sizes.
int64_t valueCount(int64_t frames, int channels, size_t elementSize) {
    if (frames < 0 || channels <= 0) return -1;
    const int64_t limit = static_cast<int64_t>(std::min<uint64_t>(
        std::numeric_limits<ptrdiff_t>::max() / elementSize, std::numeric_limits<int64_t>::max()));
    if (frames > limit / channels) return -1;
    return frames * channels;
}

size_t elementSize(SampleValues::Width width) {
    return width == SampleValues::Width::Float ? sizeof(float) : sizeof(double);
}

} // namespace

int64_t SampleValues::bytesFor(int64_t frames, int channels, Width width) {
    const int64_t count = valueCount(frames, channels, elementSize(width));
    return count < 0 ? -1 : count * static_cast<int64_t>(elementSize(width));
}

bool SampleValues::allocate(int64_t frames, int channels, Width width) {
    mFloats.reset();
    mDoubles.reset();
    mFrames = 0;
    mChannels = 0;
    const int64_t count = valueCount(frames, channels, elementSize(width));
    if (count < 0) return false;
    if (count > 0) {
        const auto n = static_cast<size_t>(count);
        if (width == Width::Float)
            mFloats.reset(new (std::nothrow) float[n]);
        else
            mDoubles.reset(new (std::nothrow) double[n]);
        if (!mFloats && !mDoubles) return false;
    }
    mFrames = frames;
    mChannels = channels;
    mWidth = width;
    return true;
}

bool SampleValues::widen(int64_t filled) {
    if (mWidth == Width::Double) return true;
    const int64_t count = valueCount(mFrames, mChannels, sizeof(double));
    if (count < 0) return false;
    std::unique_ptr<double[]> wide;
    if (count > 0) {
        wide.reset(new (std::nothrow) double[static_cast<size_t>(count)]);
        if (!wide) return false;
    }
    for (int c = 0; c < mChannels; ++c)
        std::copy(floats(c), floats(c) + filled, wide.get() + offset(c));
    mDoubles = std::move(wide);
    mFloats.reset();
    mWidth = Width::Double;
    return true;
}

size_t SampleValues::bytes() const {
    const size_t count = offset(mChannels);
    if (mFloats) return count * sizeof(float);
    if (mDoubles) return count * sizeof(double);
    return 0;
}
