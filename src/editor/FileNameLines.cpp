#include "FileNameLines.h"

namespace {

constexpr char32_t kEllipsis = U'\u2026';

bool breaksAfter(char32_t c) {
    return c == U' ' || c == U'_' || c == U'-' || c == U'.';
}

// Where the extension starts (its dot): no break there, which would leave it alone on the second line.
size_t extensionDot(const std::u32string& name) {
    const size_t dot = name.rfind(U'.');
    return dot == std::u32string::npos ? name.size() : dot;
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
    const size_t extension = extensionDot(name);
    const auto separatorAt = [&](size_t i) { return breaksAfter(name[i - 1]) && i - 1 != extension; };
    // Mid-word, but never inside the extension.
    const size_t midWord = extension > 0 && fits > extension ? extension : fits;
    const auto restFits = [&](size_t cut) { return measure(name.substr(cut)) <= width; };

    // The whole name on two lines: after the last separator that allows it, or else mid-word.
    for (size_t i = fits; i > 0; --i)
        if (separatorAt(i) && restFits(i)) return {name.substr(0, i), name.substr(i)};
    if (midWord < name.size() && restFits(midWord)) return {name.substr(0, midWord), name.substr(midWord)};

    // Too long for two lines: the first breaks after a separator in its second half if there is one.
    size_t cut = midWord;
    for (size_t i = fits; 2 * i >= fits && i > 0; --i)
        if (separatorAt(i)) {
            cut = i;
            break;
        }
    const std::u32string rest = name.substr(cut);
    if (rest.empty()) return {name}; // one character wider than the line
    // The longest end that fits behind the ellipsis.
    size_t tail = 0;
    while (tail + 1 < rest.size() && measure(kEllipsis + rest.substr(rest.size() - tail - 1)) <= width)
        ++tail;
    std::u32string end = rest.substr(rest.size() - tail);
    if (!end.empty() && end.front() == U' ') end.erase(0, 1); // "…0123.wav", not "… 0123.wav"
    return {name.substr(0, cut), kEllipsis + end};
}
