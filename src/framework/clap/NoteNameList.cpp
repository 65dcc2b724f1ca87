#include "NoteNameList.h"

#include <algorithm>
#include <cstring>

bool NoteNameList::refresh(const IPluginBase& plugin) {
    std::vector<std::pair<int, std::string>> names;
    std::string text;
    for (int key = 0; key < 128; ++key) {
        text.clear();
        if (plugin.GetMidiNoteText(key, text) && !text.empty()) names.emplace_back(key, text);
    }
    if (names == mNames) return false;
    mNames = std::move(names);
    return true;
}

bool NoteNameList::get(uint32_t index, clap::NoteName& out) const {
    if (index >= mNames.size()) return false;
    const auto& [key, name] = mNames[index];
    std::memset(&out, 0, sizeof out);
    // Cut to the field on a character's boundary: never half a UTF-8 sequence.
    size_t n = std::min(name.size(), sizeof out.name - 1);
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(out.name, name.data(), n);
    out.port = -1;
    out.key = static_cast<int16_t>(key);
    out.channel = -1;
    return true;
}
