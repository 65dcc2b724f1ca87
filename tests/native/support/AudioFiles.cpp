#include "AudioFiles.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <unistd.h>
#include <utility>

namespace testaudio {

namespace {
int libraryFormat(Format format) {
    constexpr std::pair<Format, int> kCodes[] = {
        {Format::Wav16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {Format::Wav24, SF_FORMAT_WAV | SF_FORMAT_PCM_24},
        {Format::WavFloat, SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        {Format::Aiff16, SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {Format::Flac24, SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {Format::OggVorbis, SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    };
    for (const auto& [known, code] : kCodes)
        if (known == format) return code;
    return 0;
}
} // namespace

double signal(int64_t frame, int channel) {
    return 0.5 * std::sin(0.01 * static_cast<double>(frame) * (channel + 1)) + (channel + 1) * 0.0625;
}

bool writeValues(const std::filesystem::path& file, int libraryFormat, int channels,
                 const std::vector<double>& values) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = libraryFormat;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) return false;
    // In blocks: the Vorbis encoder overruns its stack when handed many frames at once.
    constexpr sf_count_t kBlock = 4096;
    const auto frames = static_cast<sf_count_t>(values.size() / static_cast<size_t>(channels));
    bool ok = true;
    for (sf_count_t at = 0; ok && at < frames; at += kBlock) {
        const sf_count_t n = std::min(kBlock, frames - at);
        ok = sf_writef_double(out, values.data() + at * channels, n) == n;
    }
    return sf_close(out) == 0 && ok;
}

bool writeValues(const std::filesystem::path& file, Format format, int channels,
                 const std::vector<double>& values) {
    return writeValues(file, libraryFormat(format), channels, values);
}

std::vector<double> signalValues(int channels, int64_t frames) {
    std::vector<double> data(static_cast<size_t>(frames * channels));
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            data[static_cast<size_t>(f * channels + c)] = signal(f, c);
    return data;
}

bool write(const std::filesystem::path& file, Format format, int channels, int64_t frames) {
    return writeValues(file, format, channels, signalValues(channels, frames));
}

std::vector<double> readAll(const std::filesystem::path& file, int* channels) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in) return {};
    std::vector<double> data(static_cast<size_t>(info.frames * info.channels));
    data.resize(static_cast<size_t>(sf_read_double(in, data.data(), static_cast<sf_count_t>(data.size()))));
    sf_close(in);
    if (channels) *channels = info.channels;
    return data;
}

TempFolder::TempFolder(const std::string& tag) {
    static std::atomic<int> counter{0};
    mPath = std::filesystem::temp_directory_path() /
            ("tessivar-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(mPath);
    std::filesystem::create_directories(mPath);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
}

} // namespace testaudio
