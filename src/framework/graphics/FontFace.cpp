#include "FontFace.h"

#include "Compositor.h"

#include <climits>
#include <cmath>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

struct FontFace::Info {
    stbtt_fontinfo font{};
    int ascent = 0, descent = 0;
};

FontFace::FontFace() : mInfo(std::make_unique<Info>()) {}
FontFace::~FontFace() = default;

std::shared_ptr<const FontFace> FontFace::Load(std::vector<uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    std::shared_ptr<FontFace> face(new FontFace);
    face->mBytes = std::move(bytes);
    const unsigned char* data = face->mBytes.data();
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&face->mInfo->font, data, offset)) return nullptr;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&face->mInfo->font, &face->mInfo->ascent, &face->mInfo->descent, &lineGap);
    return face;
}

float FontFace::Ascent(float size) const {
    return mInfo->ascent * stbtt_ScaleForMappingEmToPixels(&mInfo->font, size);
}

float FontFace::Descent(float size) const {
    return mInfo->descent * stbtt_ScaleForMappingEmToPixels(&mInfo->font, size);
}

bool FontFace::HasGlyph(char32_t c) const {
    return stbtt_FindGlyphIndex(&mInfo->font, static_cast<int>(c)) != 0;
}

float FontFace::MeasureText(const std::u32string& text, float size) const {
    const float scale = stbtt_ScaleForMappingEmToPixels(&mInfo->font, size);
    int units = 0, previous = 0;
    for (const char32_t c : text) {
        const int glyph = stbtt_FindGlyphIndex(&mInfo->font, static_cast<int>(c));
        if (previous) units += stbtt_GetGlyphKernAdvance(&mInfo->font, previous, glyph);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&mInfo->font, glyph, &advance, &bearing);
        units += advance;
        previous = glyph;
    }
    return units * scale;
}

void FontFace::RenderText(PixelImage& dst, const PixelRect& clip, const std::u32string& text, float size,
                          float x, float y, uint32_t premultipliedColor) const {
    const stbtt_fontinfo& font = mInfo->font;
    const float scale = stbtt_ScaleForMappingEmToPixels(&font, size);
    const float baseline = std::floor(y);
    const float shiftY = y - baseline;
    std::vector<uint8_t> coverage;
    float pen = x;
    int previous = 0;
    for (const char32_t c : text) {
        const int glyph = stbtt_FindGlyphIndex(&font, static_cast<int>(c));
        if (previous) pen += stbtt_GetGlyphKernAdvance(&font, previous, glyph) * scale;
        const float column = std::floor(pen);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&font, glyph, scale, scale, pen - column, shiftY, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            coverage.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
            stbtt_MakeGlyphBitmapSubpixel(&font, coverage.data(), w, h, w, scale, scale, pen - column, shiftY,
                                          glyph);
            BlendCoverage(dst, clip, coverage.data(), w, h, static_cast<int>(column) + x0,
                          static_cast<int>(baseline) + y0, premultipliedColor);
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&font, glyph, &advance, &bearing);
        pen += advance * scale;
        previous = glyph;
    }
}

std::u32string ToCodePoints(const std::u16string& text) {
    std::u32string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            out += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else {
            out += u >= 0xD800 && u < 0xE000 ? U'\uFFFD' : static_cast<char32_t>(u);
        }
    }
    return out;
}
