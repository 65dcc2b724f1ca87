/*
 * Works out a folder move by comparing two paths name by name, then rewrites other paths with it.
 * split() turns a path into a root and names, between() trims both sides to the moved folder, and
 * apply() swaps the old folder's names for the new ones before joined() writes the text.
 */
#include "PathMove.h"

#include <algorithm>

namespace {

constexpr bool isSeparator(char16_t c, bool windows) {
    return c == u'/' || (windows && c == u'\\');
}

constexpr bool isAsciiLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

constexpr char16_t asciiLower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + (u'a' - u'A')) : c;
}

// The size check must come first: std::equal is given no end for `b` and would read past a shorter
// one.
bool sameName(const WideString& a, const WideString& b, bool anyCase) {
    if (!anyCase) return a == b;
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return asciiLower(x) == asciiLower(y);
           });
}

// A path that begins with '/' stays a Linux path even with a backslash in it, which is then part
// of a name.
bool isWindowsPath(const WideString& path) {
    if (path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == u':') return true;
    if (!path.empty() && path[0] == u'\\') return true;
    return (path.empty() || path[0] != u'/') && path.find(u'\\') != WideString::npos;
}

// The root is cut off first, since its form decides how joined() starts the path. For
// `D:\Kits\kick.wav` it is "D:", with the names "Kits" and "kick.wav".
PathMove::Parts split(const WideString& path) {
    PathMove::Parts parts;
    parts.windows = isWindowsPath(path);
    size_t at = 0;
    if (parts.windows && path.size() >= 2 && path[1] == u':') {
        parts.root = path.substr(0, 2);
        at = 2;
    } else if (parts.windows && path.size() >= 2 && isSeparator(path[0], true) &&
               isSeparator(path[1], true)) {
        parts.root = u"\\\\";
        at = 2;
    } else if (!path.empty() && isSeparator(path[0], parts.windows)) {
        parts.root = parts.windows ? u"\\" : u"/";
        at = 1;
    }
    while (at < path.size()) {
        size_t end = at;
        while (end < path.size() && !isSeparator(path[end], parts.windows))
            ++end;
        // Doubled and trailing separators give no empty names, so `/a//b/` splits into "a" and
        // "b".
        if (end > at) parts.names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

WideString joined(const PathMove::Parts& parts) {
    const char16_t separator = parts.windows ? u'\\' : u'/';
    WideString path = parts.root;
    // After a drive letter the names begin at the drive's root; after "\\", "\" or "/" the root ends in one.
    if (parts.windows && parts.root.size() == 2 && parts.root[1] == u':') path += separator;
    for (size_t i = 0; i < parts.names.size(); ++i) {
        if (i > 0) path += separator;
        path += parts.names[i];
    }
    return path;
}

// The folder `parts` names, its first `count` names kept.
PathMove::Parts folder(const PathMove::Parts& parts, size_t count) {
    PathMove::Parts kept{parts.windows, parts.root, {}};
    kept.names.assign(parts.names.begin(), parts.names.begin() + static_cast<long>(count));
    return kept;
}

} // namespace

std::optional<PathMove> PathMove::between(const WideString& oldPath, const WideString& newPath) {
    const Parts from = split(oldPath), to = split(newPath);
    const auto hasFolder = [](const Parts& p) {
        return !p.names.empty() && (!p.root.empty() || p.names.size() > 1);
    };
    // A lone file name is refused, but a file right under a root passes: its folder is the root
    // with no names.
    if (!hasFolder(from) || !hasFolder(to)) return std::nullopt;
    // The folders' names that stay the same, counted up from the files' folders.
    const size_t fromFolders = from.names.size() - 1, toFolders = to.names.size() - 1;
    // One Windows side is enough to ignore case here; apply() goes by the old side alone, as it
    // compares only with that.
    const bool anyCase = from.windows || to.windows;
    size_t same = 0;
    while (same < fromFolders && same < toFolders &&
           sameName(from.names[fromFolders - 1 - same], to.names[toFolders - 1 - same], anyCase))
        ++same;
    // The highest of those moved, with what is in it; with none, the file's folder.
    const size_t keep = same > 0 ? 1 : 0;
    // From `D:\Old\kick.wav` to `D:\New\kick.wav`, `same` is 0 and each side keeps 1 - 0 + 0 = 1
    // name: `D:\Old` became `D:\New`. Had both folders been called "Old" under different drives,
    // `same` would be 1 and each side would keep 1 - 1 + 1 = 1 name.
    return PathMove(folder(from, fromFolders - same + keep), folder(to, toFolders - same + keep));
}

std::optional<WideString> PathMove::apply(const WideString& path) const {
    const Parts parts = split(path);
    // The path needs at least one name more than the moved folder, so the folder itself does not
    // match. This also keeps the loop below within `parts.names`.
    if (parts.windows != mFrom.windows || !sameName(parts.root, mFrom.root, mFrom.windows) ||
        parts.names.size() <= mFrom.names.size())
        return std::nullopt;
    for (size_t i = 0; i < mFrom.names.size(); ++i)
        if (!sameName(parts.names[i], mFrom.names[i], mFrom.windows)) return std::nullopt;
    // Root and separator style come from the new side; only the names below the moved folder are
    // taken from `path`, in their own spelling.
    Parts moved = mTo;
    moved.names.insert(moved.names.end(), parts.names.begin() + static_cast<long>(mFrom.names.size()),
                       parts.names.end());
    return joined(moved);
}
