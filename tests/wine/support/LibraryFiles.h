#pragma once
// Test files written, and the reference values read back, through sndfile.dll itself: the library the
// plug-in loads from the same folder, so the files and values are exactly what it sees.
#include <string>
#include <vector>

namespace libraryfiles {

// The library's mode for writing a file (SFM_WRITE).
constexpr int kWriteMode = 0x20;

// False when sndfile.dll is missing beside the program or lacks a function these helpers call.
bool available();

// Writes interleaved values in the library's format `format` (an SF_INFO.format code); false when the
// library cannot write it.
bool write(const std::string& path, int format, int channels, const std::vector<double>& values);

// The library's decode of the whole file in one read, as loads did before they read in chunks: every
// item it delivers, interleaved; empty when the file does not open.
struct Decoded {
    int channels = 0;
    std::vector<double> interleaved;
    long long frames() const { return channels ? static_cast<long long>(interleaved.size()) / channels : 0; }
};
Decoded readAll(const std::string& path);

} // namespace libraryfiles
