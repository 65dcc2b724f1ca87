#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include "Canvas.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>

Colour rgb(int r, int g, int b, float alpha) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}

Colour Paint::at(float y) const {
    const float t = y1 > y0 ? std::clamp((y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f;
    auto mix = [t](float a, float b) { return a + (b - a) * t; };
    return {mix(top.r, bottom.r), mix(top.g, bottom.g), mix(top.b, bottom.b), mix(top.a, bottom.a)};
}

DistanceField roundedRect(Rect r, float radius) {
    const float cx = (r.x0 + r.x1) / 2, cy = (r.y0 + r.y1) / 2;
    const float hx = (r.x1 - r.x0) / 2 - radius, hy = (r.y1 - r.y0) / 2 - radius;
    return [=](float x, float y) {
        const float qx = std::fabs(x - cx) - hx, qy = std::fabs(y - cy) - hy;
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        return outside + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

namespace {

float segmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float ex = bx - ax, ey = by - ay;
    const float t = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(px - ax - ex * t, py - ay - ey * t);
}

// Which side of the directed line a->b the point lies on.
float side(float px, float py, float ax, float ay, float bx, float by) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

} // namespace

DistanceField triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    return [=](float x, float y) {
        const float d =
            std::min({segmentDistance(x, y, ax, ay, bx, by), segmentDistance(x, y, bx, by, cx, cy),
                      segmentDistance(x, y, cx, cy, ax, ay)});
        const float s1 = side(x, y, ax, ay, bx, by), s2 = side(x, y, bx, by, cx, cy),
                    s3 = side(x, y, cx, cy, ax, ay);
        const bool inside = (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
        return inside ? -d : d;
    };
}

bool Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !data_.empty() &&
           stbtt_InitFont(&info_, data_.data(), stbtt_GetFontOffsetForIndex(data_.data(), 0));
}

float Font::scale(float size) const {
    return stbtt_ScaleForMappingEmToPixels(&info_, size);
}

float Font::advance(const std::string& text, float size, float tracking) const {
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        int advanceWidth = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info_, text[i], &advanceWidth, &bearing);
        pen += advanceWidth * scale(size);
        if (i + 1 < text.size())
            pen += stbtt_GetCodepointKernAdvance(&info_, text[i], text[i + 1]) * scale(size) + tracking;
    }
    return pen;
}

void Font::inkExtent(const std::string& text, float size, float tracking, float& left, float& right) const {
    left = 1e9f;
    right = -1e9f;
    for (size_t i = 0; i < text.size(); ++i) {
        const float pen = advance(text.substr(0, i), size, tracking) + (i > 0 ? tracking : 0);
        int x0, y0, x1, y1;
        if (stbtt_GetCodepointBox(&info_, text[i], &x0, &y0, &x1, &y1)) {
            left = std::min(left, pen + x0 * scale(size));
            right = std::max(right, pen + x1 * scale(size));
        }
    }
}

float Font::capHeight(float size) const {
    int x0, y0, x1, y1;
    stbtt_GetCodepointBox(&info_, 'H', &x0, &y0, &x1, &y1);
    return y1 * scale(size);
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height * 4, 0.0f) {}

void Canvas::blend(int x, int y, Colour c, float coverage) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    float* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
    const float a = c.a * std::min(coverage, 1.0f);
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
}

void Canvas::fill(const Paint& paint) {
    fillShape([](float, float) { return -1e9f; }, {0, 0, float(width_), float(height_)}, paint);
}

void Canvas::fillShape(const DistanceField& shape, Rect bounds, const Paint& paint) {
    // A pixel whose centre lies further than half its diagonal from the outline is wholly in or out;
    // only the pixels along the outline are supersampled.
    constexpr float halfDiagonal = 0.75f;
    constexpr int grid = 16;
    const int xBegin = std::max(0, int(std::floor(bounds.x0))),
              xEnd = std::min(width_, int(std::ceil(bounds.x1)));
    const int yBegin = std::max(0, int(std::floor(bounds.y0))),
              yEnd = std::min(height_, int(std::ceil(bounds.y1)));
    for (int y = yBegin; y < yEnd; ++y) {
        const Colour colour = paint.at(y + 0.5f);
        for (int x = xBegin; x < xEnd; ++x) {
            const float d = shape(x + 0.5f, y + 0.5f);
            float coverage = d <= -halfDiagonal ? 1.0f : 0.0f;
            if (std::fabs(d) < halfDiagonal) {
                int inside = 0;
                for (int sy = 0; sy < grid; ++sy)
                    for (int sx = 0; sx < grid; ++sx)
                        inside += shape(x + (sx + 0.5f) / grid, y + (sy + 0.5f) / grid) < 0;
                coverage = float(inside) / (grid * grid);
            }
            blend(x, y, colour, coverage);
        }
    }
}

void Canvas::drawText(const Font& font, float size, const std::string& text, float x, float baseline,
                      const Paint& paint, float tracking) {
    const stbtt_fontinfo& info = font.info();
    const float scale = font.scale(size);
    const int baselineRow = int(std::floor(baseline));
    const float shiftY = baseline - baselineRow;
    float pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const int penColumn = int(std::floor(pen));
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* glyph = stbtt_GetCodepointBitmapSubpixel(&info, scale, scale, pen - penColumn, shiftY,
                                                                text[i], &w, &h, &xoff, &yoff);
        for (int gy = 0; gy < h; ++gy)
            for (int gx = 0; gx < w; ++gx) {
                const int px = penColumn + xoff + gx, py = baselineRow + yoff + gy;
                blend(px, py, paint.at(py + 0.5f), glyph[gy * w + gx] / 255.0f);
            }
        stbtt_FreeBitmap(glyph, nullptr);
        int advanceWidth = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&info, text[i], &advanceWidth, &bearing);
        pen += advanceWidth * scale;
        if (i + 1 < text.size())
            pen += stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1]) * scale + tracking;
    }
}

void Canvas::place(const Canvas& src, int x, int y) {
    for (int sy = 0; sy < src.height_; ++sy)
        for (int sx = 0; sx < src.width_; ++sx) {
            const float* s = &src.pixels_[(static_cast<size_t>(sy) * src.width_ + sx) * 4];
            if (s[3] <= 0) continue;
            blend(x + sx, y + sy, {s[0] / s[3], s[1] / s[3], s[2] / s[3], s[3]}, 1.0f);
        }
}

bool Canvas::writePng(const std::string& path) const {
    std::vector<std::uint8_t> bytes(pixels_.size());
    auto toByte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < pixels_.size(); i += 4) {
        const float a = pixels_[i + 3];
        const std::uint8_t alpha = toByte(a);
        // Fully transparent pixels carry no colour; PNG stores straight (unpremultiplied) colour.
        for (int c = 0; c < 3; ++c)
            bytes[i + c] = alpha == 0 ? 0 : toByte(pixels_[i + c] / a);
        bytes[i + 3] = alpha;
    }
    return stbi_write_png(path.c_str(), width_, height_, 4, bytes.data(), width_ * 4) != 0;
}
