#pragma once
// Test audio written with the system's libsndfile, and the values libsndfile reads back from it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testaudio {

enum class Format { Wav16, Wav24, WavFloat, Aiff16, Flac24, OggVorbis };

// Frame f, channel c of the test signal: distinct, non-zero, inside (-1, 1).
double signal(int64_t frame, int channel);

// Writes `frames` frames of `signal`; false on failure.
bool write(const std::filesystem::path& file, Format format, int channels, int64_t frames);

// Writes the given interleaved values as they are.
bool writeValues(const std::filesystem::path& file, Format format, int channels,
                 const std::vector<double>& values);
// The same in any of the library's formats (an SF_INFO.format code); false when it cannot write it.
bool writeValues(const std::filesystem::path& file, int libraryFormat, int channels,
                 const std::vector<double>& values);

// `frames` frames of `signal`, interleaved.
std::vector<double> signalValues(int channels, int64_t frames);

// Every value libsndfile decodes from the file, interleaved; empty if it cannot be opened.
std::vector<double> readAll(const std::filesystem::path& file, int* channels = nullptr);

// A fresh empty folder under the system's temporary folder, removed by the destructor.
class TempFolder {
  public:
    explicit TempFolder(const std::string& tag);
    ~TempFolder();
    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

  private:
    std::filesystem::path mPath;
};

} // namespace testaudio
