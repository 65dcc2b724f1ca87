/*
 * Turns two kinds of published desktop settings into a scale, with 0 for "none found".
 * scaleFromResources goes through text line by line, while scaleFromXSettings walks binary data
 * through SettingsReader, which checks each read against the data's end. Both pass their values
 * through `sensible`.
 */
#include "X11ScreenScale.h"

#include <cstdlib>
#include <string>

namespace x11 {

namespace {

// Scales beyond these are a broken setting, not a screen.
constexpr float kMinScale = 0.5f, kMaxScale = 8.f;

// NaN fails both comparisons and so becomes 0 as well.
float sensible(float scale) {
    return scale >= kMinScale && scale <= kMaxScale ? scale : 0.f;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Reads the XSETTINGS wire format: a byte order, a serial, a count and the settings, each padded to
// four bytes.
class SettingsReader {
  public:
    SettingsReader(const uint8_t* data, size_t size) : mData(data), mSize(size) {}
    bool Bytes(size_t n, const uint8_t*& at) {
        // Compared with what is left, because mPos + n could overflow; mPos never passes mSize, so
        // the subtraction can't wrap. A failed read leaves the position where it was.
        if (n > mSize - mPos) return false;
        at = mData + mPos;
        mPos += n;
        return true;
    }
    bool Skip(size_t n) {
        const uint8_t* at = nullptr;
        return Bytes(n, at);
    }
    bool Card8(uint8_t& v) {
        if (mPos >= mSize) return false;
        v = mData[mPos++];
        return true;
    }
    bool Card16(uint16_t& v) {
        const uint8_t* at = nullptr;
        if (!Bytes(2, at)) return false;
        // The bytes 01 02 are 258 in big-endian order and 513 in the other.
        v = mBigEndian ? static_cast<uint16_t>(at[0] << 8 | at[1])
                       : static_cast<uint16_t>(at[1] << 8 | at[0]);
        return true;
    }
    bool Card32(uint32_t& v) {
        const uint8_t* at = nullptr;
        if (!Bytes(4, at)) return false;
        v = mBigEndian ? uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3]
                       : uint32_t{at[3]} << 24 | uint32_t{at[2]} << 16 | uint32_t{at[1]} << 8 | at[0];
        return true;
    }
    void SetBigEndian(bool big) { mBigEndian = big; }

  private:
    const uint8_t* mData;
    size_t mSize, mPos = 0;
    bool mBigEndian = false;
};

} // namespace

float scaleFromResources(std::string_view resources) {
    float scale = 0.f;
    while (!resources.empty()) {
        const size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view() : resources.substr(end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi") continue;
        // A copy, because strtof needs a terminated string. "192" gives 2; "192dpi" leaves text
        // unread and gives 0, even after an earlier good line.
        const std::string value(trimmed(line.substr(colon + 1)));
        char* rest = nullptr;
        const float dpi = std::strtof(value.c_str(), &rest);
        // The last one stands, as the resource manager merges them.
        scale = !value.empty() && *rest == '\0' ? sensible(dpi / 96.f) : 0.f;
    }
    return scale;
}

float scaleFromXSettings(const uint8_t* data, size_t size) {
    enum : uint8_t { kInteger = 0, kString = 1, kColor = 2 };
    SettingsReader in(data, size);
    uint8_t order = 0;
    uint32_t serial = 0, count = 0;
    // The byte order must be known before the first Card32; three unused bytes follow it.
    if (!in.Card8(order) || order > 1 || !in.Skip(3)) return 0.f;
    in.SetBigEndian(order == 1);
    if (!in.Card32(serial) || !in.Card32(count)) return 0.f;
    float dpiScale = 0.f, windowScale = 0.f;
    // A count larger than the data holds ends at the first read that fails, and the result is then
    // 0 even if a scale was already found.
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t type = 0, pad = 0;
        uint16_t nameLength = 0;
        const uint8_t* name = nullptr;
        uint32_t lastChange = 0;
        // The name is padded to four bytes: the 7 of "Xft/DPI" take one more, a name of 8 takes
        // none.
        if (!in.Card8(type) || !in.Card8(pad) || !in.Card16(nameLength) || !in.Bytes(nameLength, name) ||
            !in.Skip((4 - nameLength % 4) % 4) || !in.Card32(lastChange))
            return 0.f;
        const std::string_view settingName(reinterpret_cast<const char*>(name), nameLength);
        if (type == kInteger) {
            uint32_t value = 0;
            if (!in.Card32(value)) return 0.f;
            // Read as signed, so that a negative value falls below the smallest scale and is
            // dropped.
            const auto signedValue = static_cast<int32_t>(value);
            // 196608 / 1024 is 192 dpi, a scale of 2.
            if (settingName == "Xft/DPI")
                dpiScale = sensible(static_cast<float>(signedValue) / 1024.f / 96.f);
            else if (settingName == "Gdk/WindowScalingFactor")
                windowScale = sensible(static_cast<float>(signedValue));
        } else if (type == kString) {
            uint32_t length = 0;
            // Strings are skipped with their padding: a length of 5 takes 8 bytes.
            if (!in.Card32(length) || !in.Skip((size_t{length} + 3) & ~size_t{3})) return 0.f;
        } else if (type == kColor) {
            if (!in.Skip(8)) return 0.f;
        } else {
            // The size of an unknown type isn't known, so the next setting can't be found.
            return 0.f;
        }
    }
    return dpiScale > 0.f ? dpiScale : windowScale;
}

} // namespace x11
