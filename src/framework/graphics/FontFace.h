#pragma once
// A TrueType face over the font file's bytes (rendered with stb_truetype): measures and draws text at any
// pixel size, anti-aliased and at fractional pen positions, so that text drawn at a scale is rendered at
// that scale rather than enlarged. Immutable once loaded; [UI].
#include "PixelImage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FontFace {
  public:
    // Null when the bytes hold no usable font.
    static std::shared_ptr<const FontFace> Load(std::vector<uint8_t> bytes);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Sizes are em sizes in pixels. Distances above the baseline are positive.
    float Ascent(float size) const;
    float Descent(float size) const; // negative: below the baseline
    // The pen's advance over `text`, kerning included.
    float MeasureText(const std::u32string& text, float size) const;
    // Draws `text` with its pen starting at x on the baseline y (window pixels), source over destination.
    void RenderText(PixelImage& dst, const PixelRect& clip, const std::u32string& text, float size, float x,
                    float y, uint32_t premultipliedColor) const;
    // True when the face has a glyph for the character.
    bool HasGlyph(char32_t c) const;

  private:
    struct Info;
    FontFace();
    std::vector<uint8_t> mBytes;
    std::unique_ptr<Info> mInfo;
};

// UTF-16 to code points; an unpaired surrogate becomes U+FFFD.
std::u32string ToCodePoints(const std::u16string& text);
