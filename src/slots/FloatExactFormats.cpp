#include "FloatExactFormats.h"

#include "AudioFileFormats.h"

using namespace sndfile;

bool decodesToFloatValues(int format) {
    switch (format & kEncodingMask) {
    // Integers of at most 24 significant bits (the narrower ones and the codecs that decode to 16-bit
    // integers included), scaled by a power of two: a float's 24-bit mantissa holds them.
    case kPcmS8:
    case kPcm16:
    case kPcm24:
    case kPcmU8:
    case kUlaw:
    case kAlaw:
    case kImaAdpcm:
    case kMsAdpcm:
    case kGsm610:
    case kVoxAdpcm:
    case kG721_32:
    case kG723_24:
    case kG723_40:
    case kDwvw16:
    case kDwvw24:
    case kDpcm8:
    case kDpcm16:
    case kAlac16:
    case kAlac20:
    case kAlac24:
    // Stored as floats, or decoded by their codecs into 32-bit floats.
    case kFloat:
    case kVorbis:
    case kOpus:
    case kMpegLayer3:
        return true;
    // Left out, though their decoders look exact as well, for want of files to prove it with: NMS ADPCM
    // (headerless only, which a load cannot open), 12-bit DWVW and MPEG layers I and II (the library
    // writes no such files).
    default: // 32-bit integers, doubles, and whatever this list does not know
        return false;
    }
}
