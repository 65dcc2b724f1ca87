#pragma once
// The values of a decoded file that can play, planar: one contiguous run per kept channel, so that a
// block plays as one straight copy per output. Held in the narrowest width that gives back the library's
// 64-bit values exactly: 16-bit integers (the value times 32768), 32-bit floats, or 64-bit floats.
#include <cstddef>
#include <cstdint>
#include <memory>

class SampleValues {
  public:
    enum class Width { Int16, Float, Double };

    // 1 / 32768: a held 16-bit integer n stands for n times this, exactly in floats and doubles alike.
    static constexpr double kInt16Step = 1.0 / 32768.0;

    static size_t bytesPerValue(Width width);
    // Bytes that `frames` values in each of `channels` runs take, or -1 when that exceeds memory sizes.
    static int64_t bytesFor(int64_t frames, int channels, Width width);

    // [loader] Room for `frames` values in each of `channels` runs, not initialised; false (and nothing
    // held) when that does not fit in memory. Never throws.
    bool allocate(int64_t frames, int channels, Width width);
    // [loader] Moves to the wider `width`, keeping the first `filled` values of each run; false (the
    // narrower values kept) when the memory cannot be had.
    bool widen(Width width, int64_t filled);

    Width width() const { return mWidth; }
    int channels() const { return mChannels; }
    size_t bytes() const; // the storage held

    // Run of channel c (0 <= c < channels()) in the width held; valid only for that width.
    const int16_t* shorts(int c) const { return run<int16_t>(c); }
    const float* floats(int c) const { return run<float>(c); }
    const double* doubles(int c) const { return run<double>(c); }
    int16_t* shorts(int c) { return run<int16_t>(c); }
    float* floats(int c) { return run<float>(c); }
    double* doubles(int c) { return run<double>(c); }

  private:
    struct Release {
        void operator()(void* storage) const;
    };
    using Storage = std::unique_ptr<void, Release>;
    static Storage allocateStorage(int64_t frames, int channels,
                                   Width width); // null: no memory, or none needed

    template <typename T> T* run(int c) const {
        return static_cast<T*>(mStorage.get()) + static_cast<size_t>(c) * static_cast<size_t>(mFrames);
    }

    int64_t mFrames = 0; // per run
    int mChannels = 0;
    Width mWidth = Width::Double;
    Storage mStorage;
};
