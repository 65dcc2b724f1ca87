#pragma once
// Audio file formats and the width that loading must keep each one in: 16-bit integers where every value
// the library decodes is a 16-bit integer over 32768, 32-bit floats where it is exact as a float, 64-bit
// otherwise. Shared by the native tests and the Wine
// tests through sndfile.dll.
#include "slots/AudioFileFormats.h"
#include "slots/SampleValues.h"

#include <ostream>
#include <vector>

namespace sampleformats {

using namespace sndfile;

struct FormatCase {
    const char* name;
    const char* fileName; // its extension matters to headerless formats
    int format;
    int channels;
    SampleValues::Width held;
};

constexpr auto kShorts = SampleValues::Width::Int16;
constexpr auto kFloats = SampleValues::Width::Float;
constexpr auto kDoubles = SampleValues::Width::Double;

inline const std::vector<FormatCase>& formatCases() {
    static const std::vector<FormatCase> cases = {
        {"Wav8Unsigned", "u8.wav", kWav | kPcmU8, 2, kShorts},
        {"Aiff8Signed", "s8.aiff", kAiff | kPcmS8, 2, kShorts},
        {"Wav16Mono", "mono16.wav", kWav | kPcm16, 1, kShorts},
        {"Wav16", "stereo16.wav", kWav | kPcm16, 2, kShorts},
        {"Wav16ThreeChannels", "three16.wav", kWav | kPcm16, 3, kShorts},
        {"Wav24", "stereo24.wav", kWav | kPcm24, 2, kFloats},
        {"WavFloat", "float.wav", kWav | kFloat, 2, kFloats},
        {"WavFloatThreeChannels", "three-float.wav", kWav | kFloat, 3, kFloats},
        {"Flac8", "s8.flac", kFlac | kPcmS8, 2, kShorts},
        {"Flac16", "stereo16.flac", kFlac | kPcm16, 2, kShorts},
        {"Flac24", "stereo24.flac", kFlac | kPcm24, 2, kFloats},
        {"Flac24Mono", "mono24.flac", kFlac | kPcm24, 1, kFloats},
        {"OggVorbis", "stereo.ogg", kOgg | kVorbis, 2, kFloats},
        {"OggVorbisMono", "mono.ogg", kOgg | kVorbis, 1, kFloats},
        {"OggOpus", "stereo.opus", kOgg | kOpus, 2, kFloats},
        {"Ulaw", "ulaw.wav", kWav | kUlaw, 2, kShorts},
        {"Alaw", "alaw.wav", kWav | kAlaw, 2, kShorts},
        {"ImaAdpcm", "ima.wav", kWav | kImaAdpcm, 2, kShorts},
        {"MsAdpcm", "ms.wav", kWav | kMsAdpcm, 2, kShorts},
        {"Gsm610", "gsm.wav", kWav | kGsm610, 1, kShorts},
        {"VoxAdpcm", "take.vox", kRaw | kVoxAdpcm, 1, kShorts},
        {"G721", "g721.wav", kWav | kG721_32, 1, kShorts},
        {"G723Bits24", "g723-24.au", kAu | kG723_24, 1, kShorts},
        {"G723Bits40", "g723-40.au", kAu | kG723_40, 1, kShorts},
        {"Dwvw16", "dwvw16.aiff", kAiff | kDwvw16, 1, kShorts},
        {"Dwvw24", "dwvw24.aiff", kAiff | kDwvw24, 1, kFloats},
        {"XiDpcm8", "dpcm8.xi", kXi | kDpcm8, 1, kShorts},
        {"XiDpcm16", "dpcm16.xi", kXi | kDpcm16, 1, kShorts},
        {"Alac16", "alac16.caf", kCaf | kAlac16, 2, kShorts},
        {"Alac20", "alac20.caf", kCaf | kAlac20, 2, kFloats},
        {"Alac24", "alac24.caf", kCaf | kAlac24, 2, kFloats},
        {"Mp3", "take.mp3", kMpeg | kMpegLayer3, 2, kFloats},
        {"Wav32Mono", "mono32.wav", kWav | kPcm32, 1, kDoubles},
        {"Wav32", "stereo32.wav", kWav | kPcm32, 2, kDoubles},
        {"Wav32ThreeChannels", "three32.wav", kWav | kPcm32, 3, kDoubles},
        {"WavDouble", "double.wav", kWav | kDouble, 2, kDoubles},
        {"Alac32", "alac32.caf", kCaf | kAlac32, 2, kDoubles},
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
