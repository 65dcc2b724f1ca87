#pragma once
// One decoded audio file. Immutable once handed to the audio thread.
#include "AudioFileLibrary.h"
#include "SampleValues.h"

#include <cstdint>
#include <memory>

struct Sample {
    SF_INFO info{};      // as the library reported it when the file was opened
    int64_t frames = 0;  // playable frames: fewer than info.frames when the file read short
    SampleValues values; // the channels that play: the first, and the second unless the file is mono

    int channels() const { return info.channels; }
};

// [UI][setup] Opens `path` with the bound library and decodes the whole file; null on any failure (library
// unbound, file not openable, sizes that overflow, memory that cannot be had). Never throws.
std::unique_ptr<Sample> decodeAudioFile(const WideString& path);
// The same through the given binding.
std::unique_ptr<Sample> decodeAudioFile(const AudioFileLibrary& library, const WideString& path);
