#pragma once
// A minute of 48 kHz stereo noise-like audio in the formats that loads are measured with, each written
// once per run.
#include "platform/WideString.h"
#include "slots/AudioFileFormats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace benchfiles {

struct AudioFile {
    std::string path;
    WideString widePath;
    int64_t frames;
};

struct FileFormat {
    const char* name;
    const char* extension;
    int format; // libsndfile's SF_INFO.format
};
// 16-bit, 24-bit, float and 32-bit WAV, 16- and 24-bit FLAC, Ogg Vorbis.
const std::vector<FileFormat>& loadFormats();
// The one of them of this name ("wav24").
const FileFormat& loadFormat(const std::string& name);

const AudioFile& minuteOfAudio(const FileFormat& format);
// Twelve different minutes of audio in the format (a kit): minuteOfAudio's and eleven others.
const std::vector<AudioFile>& twelveMinutes(const FileFormat& format);

// A stereo file of `frames` frames of a repeating ramp in the given libsndfile format (float WAV unless
// told); returns its path.
std::string writeStereoRamp(const std::string& name, int frames,
                            int format = sndfile::kWav | sndfile::kFloat);

// The reference: libsndfile's own open and one read of every item into a buffer of the right size.
std::vector<double> plainRead(const std::string& path);

} // namespace benchfiles
