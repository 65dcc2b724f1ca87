#include "LongPath.h"

#include <vector>

namespace platform {

namespace {

bool isSeparator(char16_t c) {
    return c == u'\\' || c == u'/';
}

bool isLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// The parts of `rest` as Windows reads them, each ended by '\' but the last.
WideString normalisedParts(const WideString& rest, size_t kept) {
    std::vector<WideString> parts;
    size_t at = 0;
    while (at <= rest.size()) {
        size_t end = at;
        while (end < rest.size() && !isSeparator(rest[end]))
            ++end;
        WideString part = rest.substr(at, end - at);
        if (part == u"..") {
            if (parts.size() > kept) parts.pop_back();
        } else if (part != u".") {
            while (!part.empty() && (part.back() == u'.' || part.back() == u' '))
                part.pop_back();
            if (!part.empty()) parts.push_back(std::move(part));
        }
        at = end + 1;
    }
    WideString joined;
    for (size_t i = 0; i < parts.size(); ++i)
        joined += (i == 0 ? u"" : u"\\") + parts[i];
    return joined;
}

} // namespace

WideString toLongPathForm(const WideString& path) {
    if (path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) &&
        (path[2] == u'?' || path[2] == u'.') && isSeparator(path[3]))
        return path; // "\\?\..." or "\\.\...": already as the file system takes it
    if (path.size() >= 3 && isLetter(path[0]) && path[1] == u':' && isSeparator(path[2]))
        return u"\\\\?\\" + path.substr(0, 2) + u"\\" + normalisedParts(path.substr(3), 0);
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1])) {
        const WideString parts = normalisedParts(path.substr(2), 2);
        // A share needs its server and its name before any folder.
        const size_t server = parts.find(u'\\');
        if (server == WideString::npos || server == 0) return path;
        return u"\\\\?\\UNC\\" + parts;
    }
    return path;
}

} // namespace platform
