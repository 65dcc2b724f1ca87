#include "FileNameLines.h"

namespace {

constexpr char32_t kEllipsis = U'\u2026';

bool breaksAfter(char32_t c) {
    return c == U' ' || c == U'_' || c == U'-' || c == U'.';
}

} // namespace

WideString FileNameOf(const WideString& path) {
    const size_t separator = path.find_last_of(u"\\/");
    return separator == WideString::npos ? path : path.substr(separator + 1);
}

std::vector<std::u32string> FitFileName(const std::u32string& name, float width,
                                        const std::function<float(const std::u32string&)>& measure) {
    if (name.empty() || measure(name) <= width) return {name};

    // The longest start that fits (at least one character, however narrow the width).
    size_t fits = 1;
    while (fits < name.size() && measure(name.substr(0, fits + 1)) <= width)
        ++fits;
    size_t cut = fits;
    for (size_t i = fits; i > fits / 2; --i)
        if (breaksAfter(name[i - 1])) {
            cut = i;
            break;
        }
    std::u32string rest = name.substr(cut);
    if (rest.empty()) return {name};
    if (measure(rest) <= width) return {name.substr(0, cut), rest};

    // The longest end that fits behind the ellipsis.
    size_t tail = 0;
    while (tail + 1 < rest.size() && measure(kEllipsis + rest.substr(rest.size() - tail - 1)) <= width)
        ++tail;
    std::u32string end = rest.substr(rest.size() - tail);
    if (!end.empty() && end.front() == U' ') end.erase(0, 1); // "…0123.wav", not "… 0123.wav"
    return {name.substr(0, cut), kEllipsis + end};
}
