/*
 * Breaks a tooltip's text into lines and paints them on a bordered box. PaintTooltip has
 * TooltipLines split the text at its line breaks, and wrapInto then wraps each piece by measuring
 * it with the font. The widest line and the number of lines fix the image's size before anything
 * is drawn.
 */
#include "TooltipPicture.h"

#include "Compositor.h"

#include <algorithm>
#include <cmath>

namespace {

const uint32_t kBackground = PremultipliedPixel(255, 255, 255, 255);
const uint32_t kBorder = PremultipliedPixel(255, 118, 118, 118);
const uint32_t kText = PremultipliedPixel(255, 0, 0, 0);
constexpr float kPaddingX = 5.f, kPaddingY = 3.f;

void trimSpaces(std::u32string& line) {
    while (!line.empty() && line.back() == U' ')
        line.pop_back();
}

// Runs once even for an empty `line`, so a blank line in the text stays a blank line in the
// tooltip.
void wrapInto(std::vector<std::u32string>& lines, const FontFace& font, const std::u32string& line,
              float size, float maxWidth) {
    size_t start = 0;
    do {
        // The longest start of what is left that fits, and the last place in it to break after.
        size_t fit = start, lastBreak = start;
        for (size_t end = start + 1; end <= line.size(); ++end) {
            if (font.MeasureText(line.substr(start, end - start), size) > maxWidth) break;
            fit = end;
            if (line[end - 1] == U' ' || line[end - 1] == U'/') lastBreak = end;
        }
        size_t end = fit;
        if (fit < line.size()) {
            // A space just after the fit means a whole word ended there. Otherwise the cut goes
            // back to the last break: with room for 8 characters, "abc/defghi" gives "abc/" and
            // "defghi". Where not even one character fits, start + 1 keeps the loop moving.
            if (line[fit] == U' ')
                end = fit;
            else if (lastBreak > start)
                end = lastBreak;
            else
                end = std::max(fit, start + 1); // a word wider than a line, cut where it must be
        }
        std::u32string part = line.substr(start, end - start);
        trimSpaces(part);
        lines.push_back(std::move(part));
        start = end;
        while (start < line.size() && line[start] == U' ')
            ++start;
    } while (start < line.size());
}

} // namespace

std::vector<std::u32string> TooltipLines(const FontFace& font, const std::u32string& text, float size,
                                         float maxWidth) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    for (;;) {
        // The last piece has no LF after it: find gives npos, and min turns that into the text's
        // end.
        const size_t end = std::min(text.find(U'\n', start), text.size());
        std::u32string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == U'\r') line.pop_back();
        wrapInto(lines, font, line, size, maxWidth);
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

PixelImage PaintTooltip(const FontFace* font, const WideString& text, float scale) {
    if (!font || text.empty()) return {};
    const float size = kTooltipTextSize * scale;
    const std::vector<std::u32string> lines =
        TooltipLines(*font, ToCodePoints(text), size, static_cast<float>(kTooltipMaxWidth) * scale);
    float widest = 0.f;
    for (const std::u32string& line : lines)
        widest = std::max(widest, font->MeasureText(line, size));
    const float ascent = font->Ascent(size);
    // Descent is subtracted, so it counts as negative below the baseline: 11.2 and -2.9 give 14.1,
    // rounded up to 15.
    const int lineHeight = static_cast<int>(std::ceil(ascent - font->Descent(size)));
    const int padX = static_cast<int>(std::lround(kPaddingX * scale));
    const int padY = static_cast<int>(std::lround(kPaddingY * scale));
    // At least one pixel, or a scale below 0.5 would lose the border. At scale 1.5 the paddings
    // are 8 and 5 and the border is 2.
    const int border = std::max(1, static_cast<int>(std::lround(scale)));
    PixelImage image(static_cast<int>(std::ceil(widest)) + 2 * (padX + border),
                     lineHeight * static_cast<int>(lines.size()) + 2 * (padY + border));
    // The whole image takes the border's colour first; the smaller fill after it leaves just the
    // edge showing.
    FillRect(image, image.Bounds(), image.Bounds(), kBorder);
    const PixelRect inside{border, border, image.width - border, image.height - border};
    FillRect(image, image.Bounds(), inside, kBackground);
    for (size_t i = 0; i < lines.size(); ++i) {
        const float baseline =
            std::round(static_cast<float>(border + padY + lineHeight * static_cast<int>(i)) + ascent);
        font->RenderText(image, inside, lines[i], size, static_cast<float>(border + padX), baseline, kText);
    }
    image.opaque = true;
    return image;
}
