#pragma once
// Text as the host and Windows hand it to us: UTF-16 code units, compared unit by unit.
// char16_t keeps the same width on every platform, so the portable core behaves as on Windows.
#include <optional>
#include <string>

using WideString = std::u16string;

namespace platform {

// UTF-8 <-> UTF-16 for text (names shown, messages, the host's strings). Unpaired surrogates and bytes
// that are not the shortest form of a character (overlong forms included) become U+FFFD.
std::string toUtf8(const WideString& text);
WideString fromUtf8(const std::string& text);

// A Linux file name or path (any bytes) -> the UTF-16 path the plug-in holds, shows and saves, losing
// nothing: UTF-8 decodes as text, and each byte outside valid UTF-8 becomes the lone surrogate
// U+DC80..U+DCFF (0xDC00 + the byte).
WideString fromFileNameBytes(const std::string& bytes);
// Its inverse, the bytes again. Nothing when `path` names no file of bytes: a NUL, a lone surrogate
// outside U+DC80..U+DCFF (a Windows name), or escapes that read back as other text. A path is thus the
// name of at most one file, and never of another path's.
std::optional<std::string> toFileNameBytes(const WideString& path);

} // namespace platform
