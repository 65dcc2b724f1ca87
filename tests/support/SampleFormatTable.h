#pragma once
// Audio file formats and the width that loading must keep each one in: 32-bit floats where every value
// the library decodes is exact as a float, 64-bit otherwise. Shared by the native tests and the Wine
// tests through sndfile.dll, which have no library header to take the codes from.
#include <ostream>
#include <vector>

namespace sampleformats {

// The library's format codes (SF_INFO.format): a container or'ed with an encoding.
enum Container : int {
    kWav = 0x010000,
    kAiff = 0x020000,
    kAu = 0x030000,
    kRaw = 0x040000,
    kXi = 0x0F0000,
    kFlac = 0x170000,
    kCaf = 0x180000,
    kOgg = 0x200000,
    kMpeg = 0x230000,
};
enum Encoding : int {
    kPcmS8 = 0x0001,
    kPcm16 = 0x0002,
    kPcm24 = 0x0003,
    kPcm32 = 0x0004,
    kPcmU8 = 0x0005,
    kFloat = 0x0006,
    kDouble = 0x0007,
    kUlaw = 0x0010,
    kAlaw = 0x0011,
    kImaAdpcm = 0x0012,
    kMsAdpcm = 0x0013,
    kGsm610 = 0x0020,
    kVoxAdpcm = 0x0021,
    kG721_32 = 0x0030,
    kG723_24 = 0x0031,
    kG723_40 = 0x0032,
    kDwvw16 = 0x0041,
    kDwvw24 = 0x0042,
    kDpcm8 = 0x0050,
    kDpcm16 = 0x0051,
    kVorbis = 0x0060,
    kOpus = 0x0064,
    kAlac16 = 0x0070,
    kAlac20 = 0x0071,
    kAlac24 = 0x0072,
    kAlac32 = 0x0073,
    kMpegLayer3 = 0x0082,
};

struct FormatCase {
    const char* name;
    const char* fileName; // its extension matters to headerless formats
    int format;
    int channels;
    bool floats; // kept as 32-bit floats
};

inline const std::vector<FormatCase>& formatCases() {
    static const std::vector<FormatCase> cases = {
        {"Wav8Unsigned", "u8.wav", kWav | kPcmU8, 2, true},
        {"Aiff8Signed", "s8.aiff", kAiff | kPcmS8, 2, true},
        {"Wav16Mono", "mono16.wav", kWav | kPcm16, 1, true},
        {"Wav16", "stereo16.wav", kWav | kPcm16, 2, true},
        {"Wav16ThreeChannels", "three16.wav", kWav | kPcm16, 3, true},
        {"Wav24", "stereo24.wav", kWav | kPcm24, 2, true},
        {"WavFloat", "float.wav", kWav | kFloat, 2, true},
        {"WavFloatThreeChannels", "three-float.wav", kWav | kFloat, 3, true},
        {"Flac8", "s8.flac", kFlac | kPcmS8, 2, true},
        {"Flac16", "stereo16.flac", kFlac | kPcm16, 2, true},
        {"Flac24", "stereo24.flac", kFlac | kPcm24, 2, true},
        {"Flac24Mono", "mono24.flac", kFlac | kPcm24, 1, true},
        {"OggVorbis", "stereo.ogg", kOgg | kVorbis, 2, true},
        {"OggVorbisMono", "mono.ogg", kOgg | kVorbis, 1, true},
        {"OggOpus", "stereo.opus", kOgg | kOpus, 2, true},
        {"Ulaw", "ulaw.wav", kWav | kUlaw, 2, true},
        {"Alaw", "alaw.wav", kWav | kAlaw, 2, true},
        {"ImaAdpcm", "ima.wav", kWav | kImaAdpcm, 2, true},
        {"MsAdpcm", "ms.wav", kWav | kMsAdpcm, 2, true},
        {"Gsm610", "gsm.wav", kWav | kGsm610, 1, true},
        {"VoxAdpcm", "take.vox", kRaw | kVoxAdpcm, 1, true},
        {"G721", "g721.wav", kWav | kG721_32, 1, true},
        {"G723Bits24", "g723-24.au", kAu | kG723_24, 1, true},
        {"G723Bits40", "g723-40.au", kAu | kG723_40, 1, true},
        {"Dwvw16", "dwvw16.aiff", kAiff | kDwvw16, 1, true},
        {"Dwvw24", "dwvw24.aiff", kAiff | kDwvw24, 1, true},
        {"XiDpcm8", "dpcm8.xi", kXi | kDpcm8, 1, true},
        {"XiDpcm16", "dpcm16.xi", kXi | kDpcm16, 1, true},
        {"Alac16", "alac16.caf", kCaf | kAlac16, 2, true},
        {"Alac20", "alac20.caf", kCaf | kAlac20, 2, true},
        {"Alac24", "alac24.caf", kCaf | kAlac24, 2, true},
        {"Mp3", "take.mp3", kMpeg | kMpegLayer3, 2, true},
        {"Wav32Mono", "mono32.wav", kWav | kPcm32, 1, false},
        {"Wav32", "stereo32.wav", kWav | kPcm32, 2, false},
        {"Wav32ThreeChannels", "three32.wav", kWav | kPcm32, 3, false},
        {"WavDouble", "double.wav", kWav | kDouble, 2, false},
        {"Alac32", "alac32.caf", kCaf | kAlac32, 2, false},
    };
    return cases;
}

// Test names show the case's name, not its bytes.
inline void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

// Files that a library built without MPEG support cannot write (the Windows build's sndfile.dll).
inline bool needsMpeg(const FormatCase& c) {
    return (c.format & 0x0FFF0000) == kMpeg;
}

} // namespace sampleformats
