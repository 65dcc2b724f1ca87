#pragma once
// Text into the ABI's fixed-size fields: 8-bit fields are zero-filled after the copy, UTF-16 fields
// are zero-terminated. Both cut the text to fit.
#include "vst3/Base.h"

#include <cstddef>
#include <string>

// Copies at most `size` bytes of `text` and fills the rest of the field with zero bytes.
void copyToField(const char* text, char* field, size_t size);
// UTF-8 to UTF-16, at most size - 1 code units and a terminating zero.
void copyToField(const std::string& utf8, vst3::char16* field, size_t size);
inline void copyToString128(const std::string& utf8, vst3::String128 field) {
    copyToField(utf8, field, 128);
}
// A zero-terminated UTF-16 text of at most `maxUnits` code units, as UTF-8.
std::string utf8FromField(const vst3::char16* field, size_t maxUnits);
