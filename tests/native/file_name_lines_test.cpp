// A slot's file name on the panel's two lines: the name from the path, where lines break, the ellipsis,
// and with the real font, that nothing is wider than the panel.
#include "editor/FileNameLines.h"
#include "editor/SlotPanelPainter.h"
#include "framework/graphics/FontFace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Every character one unit wide.
float units(const std::u32string& text) {
    return static_cast<float>(text.size());
}

std::u32string u32(const char* text) {
    return ToCodePoints(platform::fromUtf8(text));
}

std::vector<std::u32string> lines(std::initializer_list<const char*> texts) {
    std::vector<std::u32string> out;
    for (const char* t : texts)
        out.push_back(u32(t));
    return out;
}

} // namespace

TEST(FileNameLines, TheNameIsTheLastPartOfThePath) {
    EXPECT_EQ(FileNameOf(u"C:\\Samples\\Kicks\\kick 01.wav"), u"kick 01.wav");
    EXPECT_EQ(FileNameOf(u"/home/me/snare.flac"), u"snare.flac");
    EXPECT_EQ(FileNameOf(u"C:\\mixed/sep\\hat.aiff"), u"hat.aiff");
    EXPECT_EQ(FileNameOf(u"bare.wav"), u"bare.wav");
    EXPECT_EQ(FileNameOf(u"C:\\folder\\"), u"");
}

TEST(FileNameLines, TwoLinesHoldAllOfTheNameIfTheyCanElseTheSecondGivesUpItsStart) {
    struct Case {
        const char* name;
        float width;
        std::vector<std::u32string> expected;
    } cases[] = {
        {"kick.wav", 10, lines({"kick.wav"})},
        {"kick.wav", 8, lines({"kick.wav"})},
        {"snare_tight.wav", 10, lines({"snare_", "tight.wav"})},
        {"Snare tight.wav", 12, lines({"Snare ", "tight.wav"})}, // never the extension alone
        {"take.2.wav", 6, lines({"take.", "2.wav"})},
        {"abcdefghij.wav", 12, lines({"abcdefghij", ".wav"})},         // nor cut inside it
        {"snare tight 02.wav", 10, lines({"snare tigh", "t 02.wav"})}, // all of it beats a cut
        {"Tom low.wav", 9, lines({"Tom ", "low.wav"})},
        {"abcdefghijklmnop.wav", 10, lines({"abcdefghij", "klmnop.wav"})},
        {"ab_cdefghijklmno.wav", 10, lines({"ab_cdefghi", "jklmno.wav"})}, // the break is too early
        {"a_very_long_kick_sample_01.wav", 10, lines({"a_very_", "\u2026le_01.wav"})},
        {"Bass Drum Deep 0123.wav", 10, lines({"Bass Drum ", "\u20260123.wav"})},
        {"x", 0.5f, lines({"x"})},
        {"", 10, lines({""})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FitFileName(u32(c.name), c.width, units), c.expected);
    }
}

TEST(FileNameLines, WithRobotoNoLineIsWiderThanThePanelAtAnyScale) {
    std::ifstream file(TESSIVAR_FONT_FILE, std::ios::binary);
    const std::shared_ptr<const FontFace> font =
        FontFace::Load({std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()});
    ASSERT_NE(font, nullptr);
    const char* names[] = {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW.wav",
                           "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii.wav", "Kick 01.wav",
                           "Trommel \u00FCber alles \u2014 \u00C4rger.flac",
                           "A very long name for a kick drum from the big folder 0123.wav"};
    for (const float scale : {0.5f, 1.f, 1.5f, 2.f, 3.f})
        for (const char* name : names) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(scale));
            const float size = slot_panel::kNameSize * scale, width = slot_panel::kNameWidth * scale;
            const std::u32string text = u32(name);
            const std::vector<std::u32string> got =
                FitFileName(text, width, [&](const std::u32string& t) { return font->MeasureText(t, size); });
            ASSERT_LE(got.size(), 2u);
            for (const std::u32string& line : got)
                EXPECT_LE(font->MeasureText(line, size), width);
            // The start stays, and so does the end: the extension.
            EXPECT_EQ(text.compare(0, got[0].size(), got[0]), 0);
            EXPECT_EQ(got.back().substr(got.back().size() - 4), text.substr(text.size() - 4));
        }
}
