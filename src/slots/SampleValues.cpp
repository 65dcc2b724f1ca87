#include "SampleValues.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <type_traits>

namespace {

// Values in `channels` runs of `frames`, or -1 when that many `elementSize`-byte values exceed memory sizes.
int64_t valueCount(int64_t frames, int channels, size_t elementSize) {
    if (frames < 0 || channels <= 0) return -1;
    const int64_t limit = static_cast<int64_t>(std::min<uint64_t>(
        std::numeric_limits<ptrdiff_t>::max() / elementSize, std::numeric_limits<int64_t>::max()));
    if (frames > limit / channels) return -1;
    return frames * channels;
}

// The first `filled` values of each run, as the values they stand for (a 16-bit integer for its value
// times 1 / 32768).
template <typename From, typename To>
void copyRuns(const From* from, To* to, int64_t frames, int channels, int64_t filled) {
    const To scale = std::is_integral<From>::value ? static_cast<To>(SampleValues::kInt16Step) : To(1);
    for (int c = 0; c < channels; ++c)
        for (int64_t i = c * frames; i < c * frames + filled; ++i)
            to[i] = static_cast<To>(from[i]) * scale;
}

} // namespace

size_t SampleValues::bytesPerValue(Width width) {
    switch (width) {
    case Width::Int16:
        return sizeof(int16_t);
    case Width::Float:
        return sizeof(float);
    case Width::Double:
        break;
    }
    return sizeof(double);
}

int64_t SampleValues::bytesFor(int64_t frames, int channels, Width width) {
    const int64_t count = valueCount(frames, channels, bytesPerValue(width));
    return count < 0 ? -1 : count * static_cast<int64_t>(bytesPerValue(width));
}

void SampleValues::Release::operator()(void* storage) const {
    std::free(storage);
}

SampleValues::Storage SampleValues::allocateStorage(int64_t frames, int channels, Width width) {
    const int64_t bytes = bytesFor(frames, channels, width);
    if (bytes <= 0) return nullptr;
    return Storage(std::malloc(static_cast<size_t>(bytes)));
}

bool SampleValues::allocate(int64_t frames, int channels, Width width) {
    mStorage.reset();
    mFrames = 0;
    mChannels = 0;
    if (bytesFor(frames, channels, width) < 0) return false;
    Storage storage = allocateStorage(frames, channels, width);
    if (!storage && frames > 0) return false;
    mStorage = std::move(storage);
    mFrames = frames;
    mChannels = channels;
    mWidth = width;
    return true;
}

bool SampleValues::widen(Width width, int64_t filled) {
    if (width <= mWidth) return true;
    if (bytesFor(mFrames, mChannels, width) < 0) return false;
    Storage wide = allocateStorage(mFrames, mChannels, width);
    if (!wide && mFrames > 0) return false;
    const Storage narrow = std::move(mStorage);
    if (mWidth == Width::Int16 && width == Width::Float)
        copyRuns(static_cast<const int16_t*>(narrow.get()), static_cast<float*>(wide.get()), mFrames,
                 mChannels, filled);
    if (mWidth == Width::Int16 && width == Width::Double)
        copyRuns(static_cast<const int16_t*>(narrow.get()), static_cast<double*>(wide.get()), mFrames,
                 mChannels, filled);
    if (mWidth == Width::Float)
        copyRuns(static_cast<const float*>(narrow.get()), static_cast<double*>(wide.get()), mFrames,
                 mChannels, filled);
    mStorage = std::move(wide);
    mWidth = width;
    return true;
}

size_t SampleValues::bytes() const {
    if (!mStorage) return 0;
    return static_cast<size_t>(mFrames) * static_cast<size_t>(mChannels) * bytesPerValue(mWidth);
}
