#include "ExactWidths.h"

#include "AudioFileFormats.h"

using namespace sndfile;

SampleValues::Width narrowestExactWidth(int format) {
    switch (format & kEncodingMask) {
    // 8- and 16-bit integers, and the codecs that decode to 16-bit integers: the library scales each
    // by 1 / 32768 (1 / 128 for 8 bits, the same value as its byte times 256 over 32768).
    case kPcmS8:
    case kPcm16:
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
    case kDpcm8:
    case kDpcm16:
    case kAlac16:
        return SampleValues::Width::Int16;
    // Integers of at most 24 significant bits scaled by a power of two, which a float's 24-bit mantissa
    // holds, and the codecs that decode to floats.
    case kPcm24:
    case kDwvw24:
    case kAlac20:
    case kAlac24:
    case kFloat:
    case kVorbis:
    case kOpus:
    case kMpegLayer3:
        return SampleValues::Width::Float;
    // Left out, though their decoders look exact as well, for want of files to prove it with: NMS ADPCM
    // (headerless only, which a load cannot open), 12-bit DWVW and MPEG layers I and II (the library
    // writes no such files).
    default: // 32-bit integers, doubles, and whatever this list does not know
        return SampleValues::Width::Double;
    }
}
