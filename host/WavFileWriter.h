#pragma once
// Writes a WAV file of IEEE floating-point samples, frame by frame; the header is completed on close.
#include <cstdint>
#include <fstream>
#include <string>

namespace host {

enum class WavSampleFormat { Float32, Float64 };

class WavFileWriter {
  public:
    // path is UTF-8. Check isOpen() afterwards.
    WavFileWriter(const std::string& path, int channels, int sampleRate, WavSampleFormat format);
    ~WavFileWriter(); // closes

    bool isOpen() const { return file_.is_open(); }
    // frames * channels interleaved values.
    bool write(const double* interleaved, int64_t frames);
    // Fills in the sizes; returns false when any write failed.
    bool close();

  private:
    void writeHeader();

    std::ofstream file_;
    int channels_;
    int sampleRate_;
    WavSampleFormat format_;
    int64_t frames_ = 0;
    bool failed_ = false;
};

// Convenience for small files (test fixtures).
bool writeWavFile(const std::string& path, int channels, int sampleRate, WavSampleFormat format,
                  const double* interleaved, int64_t frames);

} // namespace host
