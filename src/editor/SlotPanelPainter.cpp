#include "SlotPanelPainter.h"

#include "FileNameLines.h"
#include "framework/graphics/Compositor.h"

#include <algorithm>
#include <cmath>

namespace slot_panel {

namespace {

uint32_t rgb(int r, int g, int b) {
    return PremultipliedPixel(255, r, g, b);
}

// Each state apart at a glance: its outline, fill and the colour of its words.
struct Palette {
    uint32_t fill, outline, name, label;
};

Palette paletteFor(const SlotPanelLook& look) {
    if (look.highlighted) return {rgb(30, 44, 64), rgb(96, 168, 255), rgb(236, 240, 246), rgb(150, 196, 255)};
    switch (look.status) {
    case SlotStatus::kEmpty:
        return {0, rgb(62, 64, 68), 0, rgb(118, 121, 126)};
    case SlotStatus::kLoading:
        return {rgb(30, 33, 38), rgb(78, 112, 160), rgb(176, 182, 190), rgb(120, 166, 230)};
    case SlotStatus::kFailed:
        return {rgb(54, 26, 28), rgb(204, 66, 66), rgb(230, 204, 204), rgb(244, 116, 110)};
    case SlotStatus::kLoaded:
        break;
    }
    return look.lit ? Palette{rgb(32, 52, 50), rgb(110, 232, 206), rgb(255, 255, 255), 0}
                    : Palette{rgb(26, 28, 30), rgb(66, 68, 72), rgb(232, 234, 236), 0};
}

constexpr uint32_t kWaveform = 0xFF40C4AAu; // opaque: rgb(64, 196, 170)
constexpr uint32_t kWaveformLit = 0xFF78EED2u;
constexpr uint32_t kPlayhead = 0xFFF5F5F5u;
constexpr uint32_t kMarkFill = 0xFFE8A838u; // rgb(232, 168, 56)
constexpr uint32_t kMarkText = 0xFF201A10u;

int px(float logical, float scale) {
    return static_cast<int>(std::lround(logical * scale));
}

// The word under a slot whose file failed; the tooltip says the whole of it.
const char* failureLabel(SlotFailure failure) {
    switch (failure) {
    case SlotFailure::kMissing:
        return "missing";
    case SlotFailure::kTooLarge:
        return "too large";
    case SlotFailure::kOutOfMemory:
        return "no memory";
    case SlotFailure::kNone:
    case SlotFailure::kUnreadable:
        break;
    }
    return "unreadable";
}

std::u32string ascii(const char* text) {
    return std::u32string(text, text + std::char_traits<char>::length(text));
}

// `text` centred across the panel on the baseline y (logical).
void drawCentred(PixelImage& image, const FontFace& font, const std::u32string& text, float size, float y,
                 float scale, uint32_t color) {
    const float width = font.MeasureText(text, size * scale);
    font.RenderText(image, image.Bounds(), text, size * scale, (image.width - width) / 2.f,
                    static_cast<float>(px(y, scale)), color);
}

void drawWaveform(PixelImage& image, const PixelRect& wave, const SampleOverview& overview, uint32_t color) {
    const size_t n = overview.low.size();
    if (n == 0 || wave.Empty()) return;
    const double mid = (wave.y0 + wave.y1) / 2.0, half = wave.H() / 2.0;
    for (int x = wave.x0; x < wave.x1; ++x) {
        // The columns of the overview that this pixel column covers, in part or whole.
        const size_t b0 = static_cast<size_t>(static_cast<double>(x - wave.x0) * n / wave.W());
        size_t b1 = static_cast<size_t>(std::ceil(static_cast<double>(x + 1 - wave.x0) * n / wave.W()));
        b1 = std::clamp(b1, b0 + 1, n);
        float low = overview.low[b0], high = overview.high[b0];
        for (size_t b = b0 + 1; b < b1; ++b) {
            low = std::min(low, overview.low[b]);
            high = std::max(high, overview.high[b]);
        }
        const int top = static_cast<int>(std::floor(mid - std::clamp(high, -1.f, 1.f) * half));
        const int bottom = static_cast<int>(std::ceil(mid - std::clamp(low, -1.f, 1.f) * half));
        const PixelRect bar{x, std::min(top, wave.y1 - 1), x + 1, std::max(bottom, top + 1)};
        FillRect(image, wave, bar, color);
    }
}

void drawRateMark(PixelImage& image, const FontFace* font, int rate, float scale) {
    const float size = 9.f * scale;
    const std::u32string label = RateLabel(rate);
    const float textWidth = font ? font->MeasureText(label, size) : 30.f * scale;
    const float x0 = static_cast<float>(px(4, scale)), y0 = static_cast<float>(px(95, scale));
    const float x1 = std::round(x0 + textWidth + 8.f * scale), y1 = static_cast<float>(px(107, scale));
    FillRoundedRect(image, image.Bounds(), x0, y0, x1, y1, 3.f * scale, kMarkFill);
    if (font)
        font->RenderText(image, image.Bounds(), label, size, x0 + 4.f * scale, y1 - 3.f * scale, kMarkText);
}

} // namespace

int NameBaseline(int line, float scale) {
    return px(15.f + 13.f * static_cast<float>(line), scale);
}

PixelRect WaveformArea(int w, int h, float scale) {
    (void)h;
    return {px(4, scale), px(36, scale), w - px(4, scale), px(92, scale)};
}

int PlayheadWidth(float scale) {
    return std::max(1, static_cast<int>(std::lround(scale)));
}

int PlayheadColumn(const PixelRect& wave, float scale, double share) {
    const int span = std::max(0, wave.W() - PlayheadWidth(scale));
    return wave.x0 + std::clamp(static_cast<int>(std::floor(share * span)), 0, span);
}

PixelImage Paint(const SlotPanelLook& look, const FontFace* font, int w, int h, float scale) {
    PixelImage image(w, h);
    if (w <= 0 || h <= 0) return image;
    const Palette palette = paletteFor(look);
    const float radius = 4.f * scale, line = static_cast<float>(PlayheadWidth(scale));
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (palette.fill) FillRoundedRect(image, image.Bounds(), 0, 0, fw, fh, radius, palette.fill);
    FillRoundedRect(image, image.Bounds(), 0, 0, fw, fh, radius, palette.outline,
                    look.highlighted ? 2 * line : line);

    const PixelRect wave = WaveformArea(w, h, scale);
    if (look.status == SlotStatus::kLoaded && look.overview && !look.highlighted)
        drawWaveform(image, wave, *look.overview, look.lit ? kWaveformLit : kWaveform);
    if (look.status == SlotStatus::kLoaded && look.otherRate > 0)
        drawRateMark(image, font, look.otherRate, scale);
    if (!font) return image;

    const float nameSize = kNameSize * scale;
    const std::vector<std::u32string> lines =
        FitFileName(look.name, kNameWidth * scale,
                    [&](const std::u32string& text) { return font->MeasureText(text, nameSize); });
    for (size_t i = 0; i < lines.size() && !look.name.empty(); ++i)
        font->RenderText(image, image.Bounds(), lines[i], nameSize, kTextInset * scale,
                         static_cast<float>(NameBaseline(static_cast<int>(i), scale)), palette.name);

    const float labelY = 68.f;
    if (look.highlighted)
        drawCentred(image, *font, ascii("drop here"), 10.f, labelY, scale, palette.label);
    else if (look.status == SlotStatus::kEmpty)
        drawCentred(image, *font, ascii("empty"), 10.f, labelY, scale, palette.label);
    else if (look.status == SlotStatus::kLoading)
        drawCentred(image, *font, U"loading\u2026", 10.f, labelY, scale, palette.label);
    else if (look.status == SlotStatus::kFailed)
        drawCentred(image, *font, ascii(failureLabel(look.failure)), 10.f, labelY, scale, palette.label);
    return image;
}

void DrawPlayhead(PixelImage& dst, const PixelRect& clip, const PixelRect& panel, float scale, int column) {
    const PixelRect wave = WaveformArea(panel.W(), panel.H(), scale);
    const int x = panel.x0 + column;
    FillRect(dst, clip, {x, panel.y0 + wave.y0, x + PlayheadWidth(scale), panel.y0 + wave.y1}, kPlayhead);
}

std::u32string RateLabel(int rate) {
    std::string digits = std::to_string(rate / 1000);
    if (int rest = rate % 1000) {
        std::string fraction = std::to_string(1000 + rest).substr(1);
        while (fraction.back() == '0')
            fraction.pop_back();
        digits += "." + fraction;
    }
    return ascii((digits + " kHz").c_str());
}

} // namespace slot_panel
