/*
 * Turns a PluginState into a flat byte vector and back by copying raw values, so writer and reader
 * must visit the fields in the same order. The paths carry no length; the zero double after each
 * one is what separates it from the next slot. parseState fills the caller's object as it goes, so
 * a false return can leave it partly overwritten.
 */
#include "StateBuilder.h"

#include <cstring>

namespace host {

namespace {

// Byte order is fixed little-endian; the hosts we build for (x86-64) store doubles that way.
void appendDouble(std::vector<uint8_t>& out, double value) {
    uint8_t bytes[sizeof(double)];
    std::memcpy(bytes, &value, sizeof bytes);
    out.insert(out.end(), bytes, bytes + sizeof bytes);
}

class StateReader {
  public:
    explicit StateReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    template <typename T> bool read(T& value) {
        // pos_ stays within the size, so this subtraction cannot wrap; a failed read changes
        // neither the value nor the position.
        if (bytes_.size() - pos_ < sizeof(T)) return false;
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

} // namespace

// With all paths empty the result is 8 + 37 * 8 + 12 * 8 + 4 = 404 bytes; each path code unit adds
// 8.
std::vector<uint8_t> buildState(const PluginState& state) {
    std::vector<uint8_t> out;
    appendDouble(out, 1.0);
    for (double value : state.parameters)
        appendDouble(out, value);
    for (const WideString& path : state.slotPaths) {
        for (char16_t unit : path)
            appendDouble(out, static_cast<double>(unit));
        appendDouble(out, 0.0);
    }
    uint8_t flag[sizeof(int32_t)];
    std::memcpy(flag, &state.bypass, sizeof flag);
    out.insert(out.end(), flag, flag + sizeof flag);
    return out;
}

bool parseState(const std::vector<uint8_t>& bytes, PluginState& state) {
    StateReader reader(bytes);
    double leading;
    if (!reader.read(leading)) return false;
    for (double& value : state.parameters) {
        if (!reader.read(value)) return false;
    }
    for (WideString& path : state.slotPaths) {
        path.clear();
        for (;;) {
            double unit;
            if (!reader.read(unit)) return false;
            if (unit == 0.0) break;
            // Only whole numbers 1..65535 are code units; anything else shows as a replacement character.
            const bool codeUnit =
                unit >= 1.0 && unit <= 65535.0 && unit == static_cast<double>(static_cast<int>(unit));
            // The range tests run before the cast to int, which is undefined for NaN or huge
            // values. 65.0 gives 'A', while 65.5 fails the whole-number test.
            path += codeUnit ? static_cast<char16_t>(unit) : u'\uFFFD';
        }
    }
    return reader.read(state.bypass);
}

} // namespace host
