#pragma once
// Text as the host and Windows hand it to us: UTF-16 code units, compared unit by unit.
// char16_t keeps the same width on every platform, so the portable core behaves as on Windows.
#include <string>

using WideString = std::u16string;

namespace platform {

// UTF-8 <-> UTF-16. Unpaired surrogates and malformed bytes become U+FFFD.
std::string toUtf8(const WideString& text);
WideString fromUtf8(const std::string& text);

} // namespace platform
