/*
 * Clips and joins device-pixel rectangles and does the alpha arithmetic for premultiplied pixels.
 */
#include "PixelImage.h"

#include <algorithm>

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    PixelRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.Empty() ? PixelRect{} : r;
}

PixelRect PixelRect::Union(const PixelRect& o) const {
    // Without these checks an empty zero rectangle would stretch the result to the origin.
    if (Empty()) return o;
    if (o.Empty()) return *this;
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

void PixelImage::UpdateOpaque() {
    opaque = std::all_of(pixels.begin(), pixels.end(), [](uint32_t p) { return (p >> 24) == 0xFF; });
}

uint32_t PremultipliedPixel(int a, int r, int g, int b) {
    // Adding 127 rounds to nearest: c = 100, a = 127 gives 12827 / 255 = 50, where plain division
    // gives 49.
    const auto mul = [a](int c) { return static_cast<uint32_t>((c * a + 127) / 255); };
    return (static_cast<uint32_t>(a) << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}
