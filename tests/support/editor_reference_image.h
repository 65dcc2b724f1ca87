#pragma once
// The editor at draw scale 1 composed straight from its PNG files, as a reference for what the graphics
// layer renders: background, then each button's frame for its value. Shared by the native and the Wine
// editor tests, which fetch the files their own way.
#include "framework/graphics/IControl.h"
#include "framework/graphics/IGraphics.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

namespace editor_reference {

inline int channel(uint32_t p, int c) {
    return static_cast<int>((p >> (8 * c)) & 0xFF);
}

// Premultiplied source over destination, in exact arithmetic.
inline uint32_t over(uint32_t src, uint32_t dst) {
    const double keep = (255 - channel(src, 3)) / 255.0;
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c)
        out |= static_cast<uint32_t>(std::lround(channel(src, c) + channel(dst, c) * keep)) << (8 * c);
    return out;
}

// Colour channels within `tolerance` (alpha is not compared: a window has none).
inline bool closeTo(uint32_t a, uint32_t b, int tolerance) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(channel(a, c) - channel(b, c)) > tolerance) return false;
    return true;
}

inline bool inResizerSquare(int x, int y, int scale) {
    return x >= (1024 - 20) * scale && y >= (384 - 20) * scale;
}

// `decode` turns a file name into its premultiplied pixels.
inline PixelImage composite(const IGraphics& ui,
                            const std::function<PixelImage(const std::string&)>& decode) {
    PixelImage out = decode("background.png");
    static const char* const kNotes[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    for (int tag = 1; tag <= 36; ++tag) {
        const int slot = (tag - 1) % 12;
        const std::string file = tag <= 12   ? std::string("btnFolder") + kNotes[slot] + ".png"
                                 : tag <= 24 ? "btnUp.png"
                                             : "btnDown.png";
        const PixelImage strip = decode(file);
        const IControl* button = ui.GetControlWithTag(tag);
        const int frameW = strip.width / 2, frame = button->GetValue() > 0.5 ? 1 : 0;
        const int x0 = static_cast<int>(button->GetRECT().L), y0 = static_cast<int>(button->GetRECT().T);
        for (int y = 0; y < strip.height; ++y)
            for (int x = 0; x < frameW; ++x)
                out.Row(y0 + y)[x0 + x] = over(strip.Row(y)[frame * frameW + x], out.Row(y0 + y)[x0 + x]);
    }
    return out;
}

} // namespace editor_reference
