#include "Sample.h"

#include "ExactWidths.h"
#include "SampleMemoryClaim.h"

#include "platform/AvailableMemory.h"
#include "platform/DiagnosticLine.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>

namespace {

// Items per read: small beside any file worth keeping, large enough that the cost per call vanishes.
constexpr int64_t kChunkItems = 16384;

uint64_t bitsOf(double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// NaN and the infinities become 0: they would poison every filter after the plug-in's bus. Written as a
// compare that is false for NaN, so that the loops below stay vectorised.
inline double finiteOrZero(double value) {
    return std::fabs(value) <= DBL_MAX ? value : 0.0;
}

// Stores every `stride`-th value of `in` as the 16-bit integer that stands for it; false when one does
// not come back bit for bit.
template <typename Stride>
bool narrowToInt16(const double* __restrict in, Stride stride, int16_t* __restrict out, int64_t count) {
    uint64_t lost = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double value = finiteOrZero(in[i * stride]);
        const auto n = static_cast<int32_t>(std::min(std::max(value * 32768.0, -32768.0), 32767.0));
        out[i] = static_cast<int16_t>(n);
        lost |= bitsOf(static_cast<double>(n) * SampleValues::kInt16Step) ^ bitsOf(value);
    }
    return lost == 0;
}

// Stores every `stride`-th value of `in` as a float; false when one does not come back bit for bit.
template <typename Stride>
bool narrowToFloat(const double* __restrict in, Stride stride, float* __restrict out, int64_t count) {
    uint64_t lost = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double value = finiteOrZero(in[i * stride]);
        const auto narrow = static_cast<float>(value);
        out[i] = narrow;
        lost |= bitsOf(static_cast<double>(narrow)) ^ bitsOf(value);
    }
    return lost == 0;
}

template <typename Stride>
void copyStrided(const double* __restrict in, Stride stride, double* __restrict out, int64_t count) {
    for (int64_t i = 0; i < count; ++i)
        out[i] = finiteOrZero(in[i * stride]);
}

// Moves `frames` interleaved frames of `chunk` into the kept runs from frame `at`, in the width held while
// it holds every value exactly, widened from the first value that it would not.
template <typename Stride>
bool store(const double* chunk, Stride stride, int64_t frames, SampleValues& values, int64_t at) {
    using Width = SampleValues::Width;
    if (values.width() == Width::Int16) {
        bool exact = true;
        for (int c = 0; c < values.channels(); ++c)
            exact = narrowToInt16(chunk + c, stride, values.shorts(c) + at, frames) && exact;
        if (exact) return true;
        if (!values.widen(Width::Float, at)) return false;
    }
    if (values.width() == Width::Float) {
        bool exact = true;
        for (int c = 0; c < values.channels(); ++c)
            exact = narrowToFloat(chunk + c, stride, values.floats(c) + at, frames) && exact;
        if (exact) return true;
        if (!values.widen(Width::Double, at)) return false;
    }
    for (int c = 0; c < values.channels(); ++c)
        copyStrided(chunk + c, stride, values.doubles(c) + at, frames);
    return true;
}

// Mono and stereo, nearly every file, with their stride a constant that the compiler vectorises.
bool storeFrames(const double* chunk, int channels, int64_t frames, SampleValues& values, int64_t at) {
    switch (channels) {
    case 1:
        return store(chunk, std::integral_constant<int, 1>(), frames, values, at);
    case 2:
        return store(chunk, std::integral_constant<int, 2>(), frames, values, at);
    default:
        return store(chunk, channels, frames, values, at);
    }
}

// Said once per process: every later refusal shows on its slot alone.
void reportOverCeiling(const WideString& path, int64_t bytes, std::optional<uint64_t> available) {
    static std::atomic<bool> reported{false};
    if (reported.exchange(true)) return;
    const auto megabytes = [](uint64_t n) { return std::to_string((n + (1 << 20) - 1) >> 20); };
    try {
        platform::writeDiagnosticLine(
            u"Tessivar: " + path + u" would take " +
            platform::fromUtf8(megabytes(static_cast<uint64_t>(bytes))) + u" MB decoded, more than the " +
            platform::fromUtf8(megabytes(available.value_or(0))) + u" MB this machine has available less " +
            platform::fromUtf8(megabytes(kSampleMemoryMargin)) +
            u" MB kept free: it is not loaded (nor is any later file over the limit; each slot shows why).");
    } catch (const std::bad_alloc&) {
        // The slot's status says it all the same.
    }
}

// Reads the open file chunk by chunk into `sample`, whose info the open filled in.
DecodeFailure decodeOpenFile(const AudioFileLibrary& library, SNDFILE* file, Sample& sample,
                             const WideString& path, const BetweenChunks& goOn) {
    const int channels = sample.info.channels;
    const int64_t fileFrames = sample.info.frames;
    if (channels <= 0 || fileFrames < 0) return DecodeFailure::kUnreadable;
    const SampleValues::Width width = narrowestExactWidth(sample.info.format);
    const int kept = std::min(channels, 2);
    const int64_t bytes = SampleValues::bytesFor(fileFrames, kept, width);
    if (bytes < 0) return DecodeFailure::kUnreadable;
    // The header alone decides the size, so a small hostile file can claim terabytes: it is weighed
    // before anything is allocated, and the claim holds until every page of the values is written.
    const std::optional<uint64_t> available = platform::availablePhysicalMemory();
    const SampleMemoryClaim claim(static_cast<uint64_t>(bytes), available);
    if (!claim.granted()) {
        reportOverCeiling(path, bytes, available);
        return DecodeFailure::kOverMemoryCeiling;
    }
    if (!sample.values.allocate(fileFrames, kept, width)) return DecodeFailure::kOutOfMemory;
    if (fileFrames == 0) return DecodeFailure::kNone;

    const int64_t chunkFrames = std::min(fileFrames, std::max<int64_t>(1, kChunkItems / channels));
    const std::unique_ptr<double[]> chunk(
        new (std::nothrow) double[static_cast<size_t>(chunkFrames * channels)]);
    if (!chunk) return DecodeFailure::kOutOfMemory;
    int64_t done = 0;
    while (done < fileFrames) {
        const int64_t wanted = std::min(chunkFrames, fileFrames - done) * channels;
        const int64_t items = std::clamp<int64_t>(library.read(file, chunk.get(), wanted), 0, wanted);
        // A short read (truncated file) ends the playable length at the last complete frame.
        const int64_t frames = items / channels;
        if (!storeFrames(chunk.get(), channels, frames, sample.values, done))
            return DecodeFailure::kOutOfMemory;
        done += frames;
        if (items < wanted) break;
        if (goOn && !goOn()) return DecodeFailure::kStopped;
    }
    sample.frames = done;
    return DecodeFailure::kNone;
}

DecodeResult failed(DecodeFailure failure) {
    return {nullptr, failure};
}

} // namespace

DecodeResult decodeAudioFile(const AudioFileLibrary& library, const WideString& path,
                             const BetweenChunks& goOn) {
    platform::NativePath nativePath;
    try {
        nativePath = platform::toNativePath(path);
    } catch (const std::bad_alloc&) {
        return failed(DecodeFailure::kOutOfMemory);
    }
    auto sample = std::unique_ptr<Sample>(new (std::nothrow) Sample);
    if (!sample) return failed(DecodeFailure::kOutOfMemory);
    // No lock around the open: it may block for as long as the file's medium wants (a stalled share, a
    // placeholder that downloads), and that must cost no other load. What opens share in the library is
    // only its record of the last failed open (a code and two bounded text buffers): failing opens on
    // several threads at once may mix that text, which is read only through sf_error/sf_strerror(NULL),
    // never called here. Everything else an open touches belongs to its own handle.
    // The library wants a zero format field when opening for reading.
    SNDFILE* const file = library.open(nativePath.c_str(), SFM_READ, &sample->info);
    if (!file) return failed(DecodeFailure::kCannotOpen);
    const DecodeFailure failure = decodeOpenFile(library, file, *sample, path, goOn);
    library.close(file);
    if (failure != DecodeFailure::kNone) return failed(failure);
    return {std::move(sample), DecodeFailure::kNone};
}

DecodeResult decodeAudioFile(const WideString& path, const BetweenChunks& goOn) {
    const AudioFileLibrary* library = boundAudioFileLibrary();
    return library ? decodeAudioFile(*library, path, goOn) : failed(DecodeFailure::kCannotOpen);
}
