#include "AbiText.h"

#include "platform/WideString.h"

#include <algorithm>

void copyToField(const char* text, char* field, size_t size) {
    size_t length = 0;
    if (text)
        while (length < size && text[length])
            ++length;
    std::copy(text, text + length, field);
    std::fill(field + length, field + size, '\0');
}

void copyToField(const std::string& utf8, vst3::char16* field, size_t size) {
    if (size == 0) return;
    const WideString wide = platform::fromUtf8(utf8);
    const size_t length = std::min(wide.size(), size - 1);
    std::copy(wide.begin(), wide.begin() + static_cast<std::ptrdiff_t>(length), field);
    field[length] = 0;
}

std::string utf8FromField(const vst3::char16* field, size_t maxUnits) {
    size_t length = 0;
    while (length < maxUnits && field[length])
        ++length;
    return platform::toUtf8(WideString(field, length));
}
