#include "EncodingNames.h"

#include "AudioFileFormats.h"

using namespace sndfile;

const char* encodingName(int format) {
    switch (format & kEncodingMask) {
    case kPcmS8:
    case kPcmU8:
    case kDpcm8:
        return "8-bit";
    case kPcm16:
    case kDwvw16:
    case kDpcm16:
    case kAlac16:
        return "16-bit";
    case kAlac20:
        return "20-bit";
    case kPcm24:
    case kDwvw24:
    case kAlac24:
        return "24-bit";
    case kPcm32:
    case kAlac32:
        return "32-bit";
    case kFloat:
        return "32-bit float";
    case kDouble:
        return "64-bit float";
    case kUlaw:
        return "\u00b5-law";
    case kAlaw:
        return "A-law";
    case kImaAdpcm:
    case kMsAdpcm:
    case kVoxAdpcm:
        return "ADPCM";
    case kGsm610:
        return "GSM 6.10";
    case kG721_32:
        return "G.721";
    case kG723_24:
    case kG723_40:
        return "G.723";
    case kVorbis:
        return "Vorbis";
    case kOpus:
        return "Opus";
    case kMpegLayer3:
        return "MP3";
    default:
        return "";
    }
}
