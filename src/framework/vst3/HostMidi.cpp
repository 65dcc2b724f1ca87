#include "HostMidi.h"

#include "HostParameters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
bool validNote(int channel, int pitch) {
    return channel >= 0 && channel <= 15 && pitch >= 0 && pitch <= 127;
}

// 0..1 scaled to 0..127, truncated; out-of-range and NaN values are clamped so the byte stays a MIDI value.
uint8_t sevenBit(double normalized) {
    if (!(normalized > 0.0)) return 0;
    return static_cast<uint8_t>(std::min(normalized * 127.0, 127.0));
}

uint8_t status(IMidiMsg::EStatusMsg kind, int channel) {
    return static_cast<uint8_t>((kind << 4) | channel);
}
} // namespace

bool noteOnMessage(int offset, int channel, int pitch, float velocity, IMidiMsg& out) {
    if (!validNote(channel, pitch)) return false;
    out =
        IMidiMsg(offset, status(IMidiMsg::kNoteOn, channel), static_cast<uint8_t>(pitch), sevenBit(velocity));
    return true;
}

bool noteOffMessage(int offset, int channel, int pitch, IMidiMsg& out) {
    if (!validNote(channel, pitch)) return false;
    out = IMidiMsg(offset, status(IMidiMsg::kNoteOff, channel), static_cast<uint8_t>(pitch), 0);
    return true;
}

bool polyPressureMessage(int offset, int channel, int pitch, float pressure, IMidiMsg& out) {
    if (!validNote(channel, pitch)) return false;
    out = IMidiMsg(offset, status(IMidiMsg::kPolyAftertouch, channel), static_cast<uint8_t>(pitch),
                   sevenBit(pressure));
    return true;
}

bool controllerMessage(int offset, int controller, double normalized, IMidiMsg& out) {
    if (controller >= 0 && controller < 128) {
        out = IMidiMsg(offset, status(IMidiMsg::kControlChange, 0), static_cast<uint8_t>(controller),
                       sevenBit(normalized));
    } else if (controller == kChannelPressureController) {
        out = IMidiMsg(offset, status(IMidiMsg::kChannelAftertouch, 0), sevenBit(normalized), 0);
    } else if (controller == kPitchBendController) {
        // 14 bits, centre 8192 at 0.5; least significant seven bits first.
        const double clamped = std::isnan(normalized) ? 0.5 : std::clamp(normalized, 0.0, 1.0);
        const int bend = std::min(static_cast<int>(clamped * 16384.0), 16383);
        out = IMidiMsg(offset, status(IMidiMsg::kPitchWheel, 0), static_cast<uint8_t>(bend & 0x7F),
                       static_cast<uint8_t>(bend >> 7));
    } else {
        return false;
    }
    return true;
}
