#include "FileUri.h"

#include <cstring>

namespace platform {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool startsWithIgnoringCase(const std::string& text, size_t at, const char* prefix) {
    const size_t n = std::strlen(prefix);
    if (text.size() - at < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = text[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

std::optional<std::string> localPathOfFileUri(const std::string& uri) {
    if (!startsWithIgnoringCase(uri, 0, "file://")) return std::nullopt;
    size_t at = 7;
    if (startsWithIgnoringCase(uri, at, "localhost/")) at += 9;
    if (at >= uri.size() || uri[at] != '/') return std::nullopt; // another host, or none at all
    std::string bytes;
    for (size_t i = at; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            bytes += uri[i];
            continue;
        }
        const int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(uri[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) return std::nullopt;
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return bytes;
}

std::string fileUriOf(const std::string& path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char byte : path) {
        const unsigned char c = static_cast<unsigned char>(byte);
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
        if (kept)
            uri += byte;
        else
            uri += {'%', kHex[c >> 4], kHex[c & 15]};
    }
    return uri;
}

} // namespace platform
