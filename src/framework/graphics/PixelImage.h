#pragma once
// A raster of premultiplied 32-bit pixels, 0xAARRGGBB in a uint32_t: in little-endian memory the bytes are
// B, G, R, A, the layout of a 32-bit Windows DIB, so a surface goes to the window without conversion.
#include <cstddef>
#include <cstdint>
#include <vector>

// Device-pixel rectangle, right and bottom edges outside.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int W() const { return x1 - x0; }
    int H() const { return y1 - y0; }
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
    PixelRect Intersect(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
    bool operator==(const PixelRect& o) const { return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1; }
};

struct PixelImage {
    int width = 0;
    int height = 0;
    bool opaque = false; // every pixel has alpha 255: drawing it is a plain copy
    std::vector<uint32_t> pixels;

    PixelImage() = default;
    PixelImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h)) {}
    uint32_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width); }
    const uint32_t* Row(int y) const {
        return pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
    }
    PixelRect Bounds() const { return {0, 0, width, height}; }
    void UpdateOpaque();
};

// Straight 8-bit components to a premultiplied pixel.
uint32_t PremultipliedPixel(int a, int r, int g, int b);
