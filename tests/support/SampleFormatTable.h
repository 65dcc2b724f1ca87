#pragma once
// Audio file formats and the width that loading must keep each one in: 32-bit floats where every value
// the library decodes is exact as a float, 64-bit otherwise. Shared by the native tests and the Wine
// tests through sndfile.dll.
#include "slots/AudioFileFormats.h"

#include <ostream>
#include <vector>

namespace sampleformats {

using namespace sndfile;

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
    return (c.format & kContainerMask) == kMpeg;
}

} // namespace sampleformats
