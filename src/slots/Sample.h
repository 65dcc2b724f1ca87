#pragma once
// One decoded audio file. Immutable once handed to the audio thread.
#include "AudioFileLibrary.h"
#include "SampleValues.h"

#include <cstdint>
#include <functional>
#include <memory>

struct Sample {
    SF_INFO info{};      // as the library reported it when the file was opened
    int64_t frames = 0;  // playable frames: fewer than info.frames when the file read short
    SampleValues values; // the channels that play: the first, and the second unless the file is mono

    int channels() const { return info.channels; }
};

// Called between the chunks of a decode; returning false stops it (the decode then gives null).
using BetweenChunks = std::function<bool()>;

// [loader] Opens `path` with the bound library and decodes the whole file; null on any failure (library
// unbound, file not openable, sizes that overflow, memory that cannot be had) or when `goOn` said stop.
// Never throws.
std::unique_ptr<Sample> decodeAudioFile(const WideString& path, const BetweenChunks& goOn = {});
// The same through the given binding.
std::unique_ptr<Sample> decodeAudioFile(const AudioFileLibrary& library, const WideString& path,
                                        const BetweenChunks& goOn = {});
