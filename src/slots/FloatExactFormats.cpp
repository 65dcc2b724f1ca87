#include "FloatExactFormats.h"

namespace {

// The library's encodings (the low 16 bits of SF_INFO.format) that are exact as 32-bit floats.
enum Encoding : int {
    kPcmS8 = 0x0001,
    kPcm16 = 0x0002,
    kPcm24 = 0x0003,
    kPcmU8 = 0x0005,
    kFloat = 0x0006,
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
    kMpegLayer3 = 0x0082,
};
constexpr int kEncodingMask = 0xFFFF;

} // namespace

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
