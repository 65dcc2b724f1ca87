#include "WideString.h"

namespace platform {

namespace {
constexpr char32_t kReplacement = 0xFFFD;
// Lone low surrogates stand for the bytes 0x80 to 0xFF of a file name that are no UTF-8.
constexpr char16_t kByteEscape = 0xDC00;

bool isHighSurrogate(char32_t c) {
    return c >= 0xD800 && c < 0xDC00;
}
bool isLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c < 0xE000;
}
bool isByteEscape(char32_t c) {
    return c >= kByteEscape + 0x80 && c <= kByteEscape + 0xFF;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendUtf16(WideString& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// The UTF-8 sequence at text[at]: its code point and its length, or length 0 where the bytes are not the
// shortest form of a Unicode scalar value (overlong forms such as C0 AF for '/', surrogates, values past
// U+10FFFF, cut sequences).
struct Sequence {
    char32_t c = 0;
    size_t length = 0;
};

Sequence sequenceAt(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1};
    size_t length;
    char32_t c, least;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return {};
    }
    if (text.size() - at < length) return {};
    for (size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80) return {};
        c = (c << 6) | (next & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return {};
    return {c, length};
}

// `text` as UTF-16, each byte outside a valid sequence given by `invalid`.
template <typename Invalid> WideString decode(const std::string& text, Invalid invalid) {
    WideString out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const Sequence sequence = sequenceAt(text, i);
        if (sequence.length == 0) {
            out += invalid(static_cast<unsigned char>(text[i]));
            ++i;
        } else {
            appendUtf16(out, sequence.c);
            i += sequence.length;
        }
    }
    return out;
}
} // namespace

std::string toUtf8(const WideString& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            c = kReplacement;
        }
        appendUtf8(out, c);
    }
    return out;
}

WideString fromUtf8(const std::string& text) {
    return decode(text, [](unsigned char) { return static_cast<char16_t>(kReplacement); });
}

WideString fromFileNameBytes(const std::string& bytes) {
    return decode(bytes, [](unsigned char byte) { return static_cast<char16_t>(kByteEscape + byte); });
}

std::optional<std::string> toFileNameBytes(const WideString& path) {
    std::string out;
    out.reserve(path.size());
    bool escaped = false;
    for (size_t i = 0; i < path.size(); ++i) {
        char32_t c = path[i];
        if (c == 0) return std::nullopt; // the system would read the name as ending there
        if (isHighSurrogate(c) && i + 1 < path.size() && isLowSurrogate(path[i + 1])) {
            c = 0x10000 + ((c - 0xD800) << 10) + (path[i + 1] - 0xDC00);
            ++i;
        } else if (isByteEscape(c)) {
            out += static_cast<char>(c - kByteEscape);
            escaped = true;
            continue;
        } else if (isHighSurrogate(c) || isLowSurrogate(c)) {
            return std::nullopt; // a Windows name: no bytes stand for it
        }
        appendUtf8(out, c);
    }
    // Escaped bytes next to each other or to text can spell valid UTF-8 ("\xDCC3\xDCA9" is the bytes of
    // "é"): such a path is not what reading those bytes gives, and would open another path's file.
    if (escaped && fromFileNameBytes(out) != path) return std::nullopt;
    return out;
}

} // namespace platform
