// The tooltip the X11 editor draws itself: where its lines break and wrap, with the real font, and a
// picture that holds them at any screen scale.
#include "framework/graphics/TooltipPicture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>

namespace {

std::shared_ptr<const FontFace> roboto() {
    std::ifstream file(TESSIVAR_FONT_FILE, std::ios::binary);
    return FontFace::Load({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
}

std::u32string u32(const char* text) {
    return ToCodePoints(platform::fromUtf8(text));
}

} // namespace

TEST(TooltipPicture, LinesBreakWhereTheTextDoesAndWrapAfterSpacesOrSlashesOrWhereTheyMust) {
    const auto font = roboto();
    ASSERT_TRUE(font);
    constexpr float size = 12.f;
    const auto width = [&](const char* text) { return font->MeasureText(u32(text), size) + 0.5f; };
    const struct {
        const char* text;
        float maxWidth;
        std::vector<const char*> expected;
    } cases[] = {
        {"/a/b.wav\r\nThe file is missing.\n\nend", 1000.f, {"/a/b.wav", "The file is missing.", "", "end"}},
        {"alpha beta gamma", width("alpha beta"), {"alpha beta", "gamma"}},
        {"alpha beta", width("alpha"), {"alpha", "beta"}},     // the space between goes
        {"alpha   beta", width("alpha b"), {"alpha", "beta"}}, // as do several
        {"/home/me/kicks/kick.wav", width("/home/me/kick"), {"/home/me/", "kicks/kick.wav"}},
        {"nnnnnnnnnn", width("nnnn"), {"nnnn", "nnnn", "nn"}}, // no place to break
        {"", 100.f, {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::u32string> expected;
        for (const char* line : c.expected)
            expected.push_back(u32(line));
        EXPECT_EQ(TooltipLines(*font, u32(c.text), size, c.maxWidth), expected);
    }
}

TEST(TooltipPicture, TheBoxHoldsItsLinesWithinTheMaximumWidthAtEachScale) {
    const auto font = roboto();
    ASSERT_TRUE(font);
    const WideString text = platform::fromUtf8(
        "/home/someone/Samples/Drums/Kicks/Acoustic/Room/kick-long-name-01.wav\r\nRecorded at 48000 Hz, "
        "played at the host's 44100 Hz: it plays at the wrong pitch and speed.");
    for (const float scale : {1.f, 2.f}) {
        SCOPED_TRACE(scale);
        const PixelImage picture = PaintTooltip(font.get(), text, scale);
        const auto lines =
            TooltipLines(*font, ToCodePoints(text), kTooltipTextSize * scale, kTooltipMaxWidth * scale);
        EXPECT_GE(lines.size(), 3u);
        EXPECT_LE(picture.width, (kTooltipMaxWidth + 12) * scale);
        EXPECT_GE(picture.height, static_cast<int>(lines.size() * kTooltipTextSize * scale));
        EXPECT_TRUE(picture.opaque);
        // Text darkens the box between its edges.
        int dark = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                if ((picture.Row(y)[x] & 0xFF) < 0x40) ++dark;
        EXPECT_GT(dark, 100 * scale * scale);
    }
    EXPECT_EQ(PaintTooltip(font.get(), {}, 1.f).width, 0);
    EXPECT_EQ(PaintTooltip(nullptr, text, 1.f).width, 0);
}
