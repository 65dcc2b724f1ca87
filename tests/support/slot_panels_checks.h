#pragma once
// What the slot panels show, read from pixels (a headless surface natively, the window under Wine), and
// what the panel scene (slot_panels_scene.h) must look like at a draw scale. Colours are judged by kind
// (reddish, bluish, the waveform's green), so that the look may change without these checks.
#include "editor/FileNameLines.h"
#include "editor/SlotPanelPainter.h"
#include "editor/SlotPanels.h"
#include "framework/graphics/FontFace.h"
#include "slot_panels_scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace slot_panels_checks {

inline int red(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int green(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int blue(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}
// Colour only: a window has no alpha.
inline bool same(uint32_t a, uint32_t b) {
    return (a & 0xFFFFFF) == (b & 0xFFFFFF);
}
inline bool neutral(uint32_t p) {
    return std::abs(red(p) - green(p)) < 10 && std::abs(green(p) - blue(p)) < 10;
}
inline bool reddish(uint32_t p) {
    return red(p) > green(p) + 80;
}
inline bool bluish(uint32_t p) {
    return blue(p) > red(p) + 40;
}
inline bool waveformGreen(uint32_t p) {
    return green(p) > red(p) + 80 && green(p) > 120;
}
inline bool amber(uint32_t p) {
    return red(p) > 200 && green(p) > 130 && green(p) < 200 && blue(p) < 100;
}
inline bool nearWhite(uint32_t p) {
    return red(p) > 230 && green(p) > 230 && blue(p) > 230;
}

constexpr uint32_t kBackground = 0xFF232425; // the editor's grey, rgb(35, 36, 37)

// Where a panel lies in the window's pixels at a draw scale (on a screen of scale 1).
inline PixelRect panelPixels(int slot, float scale) {
    const IRECT r = SlotPanels::PanelRect(slot);
    return {static_cast<int>(std::lround(r.L * scale)), static_cast<int>(std::lround(r.T * scale)),
            static_cast<int>(std::lround(r.R * scale)), static_cast<int>(std::lround(r.B * scale))};
}

inline int px(float logical, float scale) {
    return static_cast<int>(std::lround(logical * scale));
}

// One panel as its pixels show it.
struct PanelLook {
    uint32_t edge = 0;         // the outline, halfway down its left side
    uint32_t fill = 0;         // inside, where nothing else is drawn
    bool crispEdges = false;   // each straight run of the outline one colour, with the background beside it
    int waveform = 0;          // pixels of the waveform's green in the waveform's area
    int mark = 0;              // amber pixels (the sample-rate mark) in the bottom band
    int labelInk = 0;          // pixels unlike the fill where the state's word is written
    std::vector<int> playhead; // columns of the waveform's area that are white from top to bottom
    std::vector<uint32_t> labelBand;
};

inline PanelLook lookAt(const PixelImage& image, int slot, float scale) {
    PanelLook look;
    const PixelRect p = panelPixels(slot, scale);
    const auto at = [&](int x, int y) { return image.Row(y)[x]; };
    const int line = std::max(1, static_cast<int>(std::lround(scale)));
    const int corner = px(4, scale) + 2;
    look.edge = at(p.x0, (p.y0 + p.y1) / 2);
    look.fill = at(p.x0 + 3 * line, p.y0 + px(34, scale));
    // The outline may be one or two lines wide (two while files are dragged over the panel).
    const int width = same(at(p.x0 + line, (p.y0 + p.y1) / 2), look.edge) ? 2 * line : line;
    look.crispEdges = true;
    for (int y = p.y0 + corner; y < p.y1 - corner; ++y) {
        look.crispEdges &= same(at(p.x0 - 1, y), kBackground) && same(at(p.x1, y), kBackground);
        for (int k = 0; k < width; ++k)
            look.crispEdges &= same(at(p.x0 + k, y), look.edge) && same(at(p.x1 - 1 - k, y), look.edge);
    }
    for (int x = p.x0 + corner; x < p.x1 - corner; ++x) {
        look.crispEdges &= same(at(x, p.y0 - 1), kBackground) && same(at(x, p.y1), kBackground);
        for (int k = 0; k < width; ++k)
            look.crispEdges &= same(at(x, p.y0 + k), look.edge) && same(at(x, p.y1 - 1 - k), look.edge);
    }

    const PixelRect wave = slot_panel::WaveformArea(p.W(), p.H(), scale);
    for (int x = wave.x0; x < wave.x1; ++x) {
        bool white = true;
        for (int y = wave.y0; y < wave.y1; ++y) {
            const uint32_t q = at(p.x0 + x, p.y0 + y);
            look.waveform += waveformGreen(q);
            white &= nearWhite(q);
        }
        if (white) look.playhead.push_back(x);
    }
    for (int y = p.y0 + px(92, scale); y < p.y1 - width; ++y)
        for (int x = p.x0 + width; x < p.x1 - width; ++x)
            look.mark += amber(at(x, y));
    for (int y = p.y0 + px(57, scale); y < p.y0 + px(72, scale); ++y)
        for (int x = p.x0 + width; x < p.x1 - width; ++x) {
            look.labelInk += !same(at(x, y), look.fill);
            look.labelBand.push_back(at(x, y));
        }
    return look;
}

// The scene's panels, each in its state, with the playhead halfway through the playing slot's file.
inline void expectSceneLooks(const PixelImage& image, float scale) {
    using namespace slot_panels_scene;
    SCOPED_TRACE("draw scale " + std::to_string(scale));
    PanelLook looks[12];
    for (int slot = 0; slot < 12; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        looks[slot] = lookAt(image, slot, scale);
        const PanelLook& look = looks[slot];
        EXPECT_TRUE(look.crispEdges);
        EXPECT_EQ(look.mark > 0, slot == kOtherRate) << look.mark;
        const bool showsWaveform = slot == kLoaded || slot == kOtherRate || slot == kLongName ||
                                   slot == kPlaying || slot == kLoadedMono;
        EXPECT_EQ(look.waveform > 100, showsWaveform) << look.waveform;
        if (!showsWaveform) {
            EXPECT_EQ(look.waveform, 0);
            EXPECT_GT(look.labelInk, 20) << "no word for the state";
        }
        if (slot != kPlaying) {
            EXPECT_TRUE(look.playhead.empty());
        }
    }
    const PanelLook& empty = looks[kEmpty];
    EXPECT_TRUE(same(empty.fill, kBackground)) << "an empty panel is only an outline";
    EXPECT_TRUE(neutral(empty.edge) && !same(empty.edge, kBackground));
    for (const int slot : {9, 10, 11})
        EXPECT_EQ(looks[slot].labelBand, empty.labelBand);

    EXPECT_TRUE(bluish(looks[kLoading].edge));
    EXPECT_FALSE(same(looks[kLoading].fill, kBackground));
    EXPECT_TRUE(neutral(looks[kLoaded].edge));
    EXPECT_FALSE(same(looks[kLoaded].fill, kBackground));
    EXPECT_EQ(looks[kLoadedMono].edge, looks[kLoaded].edge);
    for (const int slot : {kMissing, kUnreadable}) {
        EXPECT_TRUE(reddish(looks[slot].edge));
        EXPECT_TRUE(reddish(looks[slot].fill) || red(looks[slot].fill) > green(looks[slot].fill) + 20);
    }
    EXPECT_NE(looks[kMissing].labelBand, looks[kUnreadable].labelBand)
        << "missing and unreadable read the same";

    // The playing slot is lit, with its playhead halfway across the waveform.
    const PanelLook& playing = looks[kPlaying];
    EXPECT_FALSE(same(playing.edge, looks[kLoaded].edge));
    EXPECT_TRUE(green(playing.edge) > red(playing.edge) + 60);
    const PixelRect p = panelPixels(kPlaying, scale);
    const PixelRect wave = slot_panel::WaveformArea(p.W(), p.H(), scale);
    const int column = slot_panel::PlayheadColumn(wave, scale, 0.5);
    std::vector<int> expected;
    for (int k = 0; k < slot_panel::PlayheadWidth(scale); ++k)
        expected.push_back(column + k);
    EXPECT_EQ(playing.playhead, expected);
    EXPECT_NEAR(column, (wave.x0 + wave.x1) / 2, 2);
}

// Where the name's lines would leave ink: drawn alone, white on nothing, where the panel puts them.
inline std::vector<bool> inkOf(const std::vector<std::u32string>& lines, const FontFace& font, int w, int h,
                               float scale) {
    PixelImage alone(w, h);
    for (size_t i = 0; i < lines.size(); ++i)
        font.RenderText(
            alone, alone.Bounds(), lines[i], slot_panel::kNameSize * scale, slot_panel::kTextInset * scale,
            static_cast<float>(slot_panel::NameBaseline(static_cast<int>(i), scale)), 0xFFFFFFFFu);
    std::vector<bool> ink;
    for (const uint32_t p : alone.pixels)
        ink.push_back((p >> 24) > 64);
    return ink;
}

// The long name's panel shows exactly the lines "A very long " and "…0123.wav", rendered at the scale.
inline void expectEllipsisedName(const PixelImage& image, const FontFace& font, float scale) {
    using namespace slot_panels_scene;
    SCOPED_TRACE("draw scale " + std::to_string(scale));
    const std::u32string name = ToCodePoints(platform::fromUtf8(kLongFileName));
    const std::vector<std::u32string> lines =
        FitFileName(name, slot_panel::kNameWidth * scale, [&](const std::u32string& t) {
            return font.MeasureText(t, slot_panel::kNameSize * scale);
        });
    ASSERT_EQ(lines, (std::vector<std::u32string>{U"A very long ", U"\u20260123.wav"}));

    const PixelRect p = panelPixels(kLongName, scale);
    const uint32_t fill = lookAt(image, kLongName, scale).fill;
    const std::vector<bool> expected = inkOf(lines, font, p.W(), p.H(), scale);
    int ink = 0, disagree = 0;
    for (int y = px(2, scale); y < slot_panel::NameBaseline(1, scale) + px(4, scale); ++y)
        for (int x = px(2, scale); x < p.W() - px(2, scale); ++x) {
            // Clearly inked, or clearly not (the faint edges of the glyphs may blend either way).
            const int contrast = std::abs(red(image.Row(p.y0 + y)[p.x0 + x]) - red(fill));
            const bool wanted = expected[static_cast<size_t>(y * p.W() + x)];
            ink += wanted;
            disagree += wanted ? contrast < 20 : contrast > 100;
        }
    EXPECT_GT(ink, 60 * scale * scale);
    EXPECT_EQ(disagree, 0);
}

} // namespace slot_panels_checks
