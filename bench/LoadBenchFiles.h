#pragma once
// A minute of 48 kHz 24-bit stereo noise-like audio as WAV and FLAC, written once per run.
#include "platform/WideString.h"

#include <cstdint>
#include <string>
#include <vector>

namespace benchfiles {

struct AudioFile {
    std::string path;
    WideString widePath;
    int64_t decodedBytes; // frames x channels x 8
};

const AudioFile& minuteOfAudio(bool flac);

// A stereo float WAV of `frames` frames of a repeating ramp; returns its path.
std::string writeStereoRamp(const std::string& name, int frames);

// The reference: libsndfile's own open and one read of every item into a buffer of the right size.
std::vector<double> plainRead(const std::string& path);

} // namespace benchfiles
