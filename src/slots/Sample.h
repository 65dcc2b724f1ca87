#pragma once
// One decoded audio file. Immutable once handed to the audio thread.
#include "AudioFileLibrary.h"

#include <cstdint>
#include <memory>

struct Sample {
    SF_INFO info{};                    // as the library reported it when the file was opened
    int64_t frames = 0;                // playable frames: fewer than info.frames when the file read short
    std::unique_ptr<double[]> samples; // frames x info.channels values, interleaved frame by frame

    int channels() const { return info.channels; }
};

// [UI][setup] Opens `path` with the bound library and decodes the whole file; null on any failure (library
// unbound, file not openable, sizes that overflow, memory that cannot be had). Never throws.
std::unique_ptr<Sample> decodeAudioFile(const WideString& path);
