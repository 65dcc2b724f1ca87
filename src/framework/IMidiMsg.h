#pragma once
// One short MIDI message with the frame within the current block at which it takes effect.
#include <cstdint>

struct IMidiMsg {
    int mOffset = 0;
    uint8_t mStatus = 0;
    uint8_t mData1 = 0;
    uint8_t mData2 = 0;

    enum EStatusMsg {
        kNoteOff = 8,
        kNoteOn = 9,
        kPolyAftertouch = 10,
        kControlChange = 11,
        kProgramChange = 12,
        kChannelAftertouch = 13,
        kPitchWheel = 14,
    };

    IMidiMsg() = default;
    IMidiMsg(int offset, uint8_t status, uint8_t data1, uint8_t data2)
        : mOffset(offset), mStatus(status), mData1(data1), mData2(data2) {}

    EStatusMsg StatusMsg() const { return static_cast<EStatusMsg>(mStatus >> 4); }
    int Channel() const { return mStatus & 0x0F; }
    bool operator==(const IMidiMsg& other) const {
        return mOffset == other.mOffset && mStatus == other.mStatus && mData1 == other.mData1 &&
               mData2 == other.mData2;
    }
};
static_assert(sizeof(IMidiMsg) == 8, "a queued message takes eight bytes");
