#include "LoadBenchFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace benchfiles {

namespace {
AudioFile writeMinute(const FileFormat& format, int variant = 0) {
    constexpr int kRate = 48000, kChannels = 2, kFrames = 60 * kRate;
    const std::string suffix = variant == 0 ? "" : "-" + std::to_string(variant);
    const auto path = std::filesystem::temp_directory_path() /
                      (std::string("tessivar-bench-minute-") + format.name + suffix + format.extension);
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = kChannels;
    info.format = format.format;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<double> frames(static_cast<size_t>(kFrames) * kChannels);
    uint32_t noise = 12345 + static_cast<uint32_t>(variant);
    for (size_t i = 0; i < frames.size(); ++i) {
        noise = noise * 1664525u + 1013904223u;
        frames[i] = 0.3 * std::sin(0.001 * static_cast<double>(i)) + 0.1 * (noise / 4294967296.0 - 0.5);
    }
    // In blocks: the Vorbis encoder overruns its stack when handed a minute at once.
    constexpr int kBlock = 4096;
    for (int at = 0; at < kFrames; at += kBlock)
        sf_writef_double(out, frames.data() + static_cast<size_t>(at) * kChannels,
                         std::min(kBlock, kFrames - at));
    sf_close(out);
    return {path.string(), platform::fromUtf8(path.string()), kFrames};
}
} // namespace

const std::vector<FileFormat>& loadFormats() {
    static const std::vector<FileFormat> formats = {
        {"wav16", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"wav24", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {"wavfloat", ".wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {"flac16", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
        {"flac24", ".flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"vorbis", ".ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
        {"wav32", ".wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32},
    };
    return formats;
}

const FileFormat& loadFormat(const std::string& name) {
    for (const FileFormat& format : loadFormats())
        if (name == format.name) return format;
    std::abort();
}

const AudioFile& minuteOfAudio(const FileFormat& format) {
    static std::map<std::string, AudioFile> written;
    auto at = written.find(format.name);
    if (at == written.end()) at = written.emplace(format.name, writeMinute(format)).first;
    return at->second;
}

const std::vector<AudioFile>& twelveMinutes(const FileFormat& format) {
    static std::map<std::string, std::vector<AudioFile>> written;
    std::vector<AudioFile>& files = written[format.name];
    for (int variant = static_cast<int>(files.size()); variant < 12; ++variant)
        files.push_back(variant == 0 ? minuteOfAudio(format) : writeMinute(format, variant));
    return files;
}

std::string writeStereoRamp(const std::string& name, int frames, int format) {
    const auto path = std::filesystem::temp_directory_path() / name;
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = format;
    SNDFILE* out = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<double> values(2 * static_cast<size_t>(frames));
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<double>(i % 977) / 977.0 - 0.5;
    sf_writef_double(out, values.data(), frames);
    sf_close(out);
    return path.string();
}

std::vector<double> plainRead(const std::string& path) {
    SF_INFO info{};
    SNDFILE* in = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<double> buffer(static_cast<size_t>(info.frames * info.channels));
    sf_read_double(in, buffer.data(), static_cast<sf_count_t>(buffer.size()));
    sf_close(in);
    return buffer;
}

} // namespace benchfiles
