#pragma once
// The XSETTINGS manager's property as desktops write it: integers, strings and colours, in either byte
// order, each part padded to four bytes.
#include <cstdint>
#include <string>
#include <vector>

namespace xsettings {

struct Setting {
    enum Type : uint8_t { kInteger = 0, kString = 1, kColor = 2 } type;
    std::string name;
    int32_t integer = 0; // kInteger
    std::string text;    // kString
};

inline std::vector<uint8_t> data(const std::vector<Setting>& settings, bool bigEndian = false) {
    std::vector<uint8_t> out;
    const auto card = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(v >> (8 * (bigEndian ? bytes - 1 - i : i))));
    };
    const auto padded = [&](const std::string& s) {
        out.insert(out.end(), s.begin(), s.end());
        out.resize((out.size() + 3) & ~size_t{3});
    };
    out = {static_cast<uint8_t>(bigEndian ? 1 : 0), 0, 0, 0};
    card(7, 4); // serial
    card(static_cast<uint32_t>(settings.size()), 4);
    for (const Setting& s : settings) {
        out.push_back(s.type);
        out.push_back(0);
        card(static_cast<uint32_t>(s.name.size()), 2);
        padded(s.name);
        card(3, 4); // last change
        if (s.type == Setting::kInteger) {
            card(static_cast<uint32_t>(s.integer), 4);
        } else if (s.type == Setting::kString) {
            card(static_cast<uint32_t>(s.text.size()), 4);
            padded(s.text);
        } else {
            for (int i = 0; i < 4; ++i)
                card(0xFFFF, 2);
        }
    }
    return out;
}

} // namespace xsettings
