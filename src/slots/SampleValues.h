#pragma once
// The values of a decoded file that can play, planar: one contiguous run per kept channel, so that a
// block plays as one straight copy per output. Held as 32-bit floats where those hold the library's
// 64-bit values exactly (half the memory), as 64-bit floats otherwise.
#include <cstddef>
#include <cstdint>
#include <memory>

class SampleValues {
  public:
    enum class Width { Float, Double };

    // Bytes that `frames` values in each of `channels` runs take, or -1 when that exceeds memory sizes.
    static int64_t bytesFor(int64_t frames, int channels, Width width);

    // [loader] Room for `frames` values in each of `channels` runs, not initialised; false (and nothing
    // held) when that does not fit in memory. Never throws.
    bool allocate(int64_t frames, int channels, Width width);
    // [loader] Moves to 64-bit runs, keeping the first `filled` values of each run; false (the floats
    // kept) when the memory cannot be had.
    bool widen(int64_t filled);

    Width width() const { return mWidth; }
    int channels() const { return mChannels; }
    size_t bytes() const; // the storage held

    // Run of channel c (0 <= c < channels()) in the width held; valid only for that width.
    const float* floats(int c) const { return mFloats.get() + offset(c); }
    const double* doubles(int c) const { return mDoubles.get() + offset(c); }
    float* floats(int c) { return mFloats.get() + offset(c); }
    double* doubles(int c) { return mDoubles.get() + offset(c); }

  private:
    size_t offset(int c) const { return static_cast<size_t>(c) * static_cast<size_t>(mFrames); }

    int64_t mFrames = 0; // per run
    int mChannels = 0;
    Width mWidth = Width::Double;
    std::unique_ptr<float[]> mFloats;
    std::unique_ptr<double[]> mDoubles;
};
