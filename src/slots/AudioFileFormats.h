#pragma once
// libsndfile's format codes (SF_INFO.format), as its public header numbers them: a container in the high
// 16 bits or'ed with an encoding in the low 16.
namespace sndfile {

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
constexpr int kContainerMask = 0x0FFF0000;
constexpr int kEncodingMask = 0xFFFF;

} // namespace sndfile
