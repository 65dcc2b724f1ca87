#pragma once
// One decoded audio file. Immutable once made: every slot that holds the file, in every instance of the
// process, shares it (SampleCache).
#include "AudioFileLibrary.h"
#include "SampleValues.h"

#include <cstdint>
#include <functional>
#include <memory>

struct SampleOverview;

struct Sample {
    SF_INFO info{};      // as the library reported it when the file was opened
    int64_t frames = 0;  // playable frames: fewer than info.frames when the file read short
    SampleValues values; // the channels that play: the first, and the second unless the file is mono
    // What the editor shows of it (null when its memory could not be had); made with it, by the loader.
    std::shared_ptr<const SampleOverview> overview;

    int channels() const { return info.channels; }
};

// Called between the chunks of a decode; returning false stops it (the decode then gives no sample).
using BetweenChunks = std::function<bool()>;

// Why a decode gave no sample.
enum class DecodeFailure : uint8_t {
    kNone,
    kStopped,           // `goOn` said stop
    kCannotOpen,        // the library could not open the file (or no library is bound)
    kUnreadable,        // opened, but reading or decoding failed, or its sizes overflow
    kOverMemoryCeiling, // the decoded values would exceed what the machine can hold
    kOutOfMemory,       // an allocation failed
};

struct DecodeResult {
    std::unique_ptr<Sample> sample; // null exactly when `failure` is not kNone
    DecodeFailure failure = DecodeFailure::kNone;
};

// [loader] Opens `path` with the bound library and decodes the whole file. Never throws.
DecodeResult decodeAudioFile(const WideString& path, const BetweenChunks& goOn = {});
// The same through the given binding.
DecodeResult decodeAudioFile(const AudioFileLibrary& library, const WideString& path,
                             const BetweenChunks& goOn = {});
