/*
 * Writes the header twice: on opening, with zero sizes, to reserve its place, and on closing, over
 * the same bytes, once the frame count is known. In between, write appends samples and counts
 * frames. The header has the same length both times, so the samples after it stay intact. A stream
 * error found after a write sets failed_, which stays set and is what write and close report.
 */
#include "WavFileWriter.h"

#include <cstring>
#include <filesystem>
#include <vector>

namespace host {

namespace {

constexpr uint16_t kFormatIeeeFloat = 3;

// Low byte first: 44100 is 0xAC44, so with size 4 it becomes 44 AC 00 00.
void putLittleEndian(std::vector<char>& out, uint64_t value, int size) {
    for (int i = 0; i < size; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void putTag(std::vector<char>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

} // namespace

WavFileWriter::WavFileWriter(const std::string& path, int channels, int sampleRate, WavSampleFormat format)
    : channels_(channels), sampleRate_(sampleRate), format_(format) {
    // u8path keeps non-ASCII names intact on Windows, where the narrow code page would not.
    file_.open(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    if (file_.is_open()) writeHeader();
}

// After an explicit close the file is no longer open, and this second call does nothing.
WavFileWriter::~WavFileWriter() {
    close();
}

void WavFileWriter::writeHeader() {
    const int bytesPerSample = format_ == WavSampleFormat::Float32 ? 4 : 8;
    // The cast makes the product 64-bit. One second of stereo Float32 at 48000 Hz is 48000 * 2 * 4
    // = 384000 bytes.
    const uint64_t dataBytes = static_cast<uint64_t>(frames_) * channels_ * bytesPerSample;
    std::vector<char> header;
    putTag(header, "RIFF");
    // Counts what follows this field: the WAVE tag, the fmt, fact and data chunks with their
    // 8-byte headers. 384000 data bytes give 384050.
    putLittleEndian(header, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes), 4);
    putTag(header, "WAVE");
    putTag(header, "fmt ");
    putLittleEndian(header, 18, 4);
    putLittleEndian(header, kFormatIeeeFloat, 2);
    putLittleEndian(header, channels_, 2);
    putLittleEndian(header, sampleRate_, 4);
    putLittleEndian(header, static_cast<uint64_t>(sampleRate_) * channels_ * bytesPerSample, 4);
    // Bytes of one frame over all channels, 8 for stereo Float32.
    putLittleEndian(header, channels_ * bytesPerSample, 2);
    putLittleEndian(header, bytesPerSample * 8, 2);
    putLittleEndian(header, 0, 2); // no extension
    // Non-PCM formats carry a fact chunk with the frame count.
    putTag(header, "fact");
    putLittleEndian(header, 4, 4);
    putLittleEndian(header, static_cast<uint64_t>(frames_), 4);
    putTag(header, "data");
    putLittleEndian(header, dataBytes, 4);
    file_.write(header.data(), static_cast<std::streamsize>(header.size()));
    if (!file_) failed_ = true;
}

bool WavFileWriter::write(const double* interleaved, int64_t frames) {
    if (!file_.is_open()) return false;
    const size_t count = static_cast<size_t>(frames) * channels_;
    if (format_ == WavSampleFormat::Float32) {
        std::vector<float> samples(interleaved, interleaved + count);
        file_.write(reinterpret_cast<const char*>(samples.data()),
                    static_cast<std::streamsize>(count * sizeof(float)));
    } else {
        file_.write(reinterpret_cast<const char*>(interleaved),
                    static_cast<std::streamsize>(count * sizeof(double)));
    }
    if (!file_) failed_ = true;
    frames_ += frames;
    return !failed_;
}

// A second call returns false, because the file is already closed.
bool WavFileWriter::close() {
    if (!file_.is_open()) return false;
    file_.seekp(0);
    writeHeader();
    file_.close();
    return !failed_;
}

bool writeWavFile(const std::string& path, int channels, int sampleRate, WavSampleFormat format,
                  const double* interleaved, int64_t frames) {
    WavFileWriter writer(path, channels, sampleRate, format);
    // When an earlier step fails, close is skipped here and the destructor does it.
    return writer.isOpen() && writer.write(interleaved, frames) && writer.close();
}

} // namespace host
