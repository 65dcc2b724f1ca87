// A small anti-aliased raster canvas for the editor artwork: premultiplied float RGBA, shapes given by
// signed distance functions, text by stb_truetype, written out as 8-bit RGBA PNG.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <stb_truetype.h>

struct Colour {
    float r = 0, g = 0, b = 0, a = 1; // straight (not premultiplied) sRGB, 0 to 1
};

Colour rgb(int r, int g, int b, float alpha = 1.0f);

// A colour that runs linearly from `top` at y0 to `bottom` at y1 (clamped outside).
struct Paint {
    Colour top, bottom;
    float y0 = 0, y1 = 1;

    Paint(Colour solid) : top(solid), bottom(solid) {}
    Paint(Colour top_, Colour bottom_, float y0_, float y1_) : top(top_), bottom(bottom_), y0(y0_), y1(y1_) {}
    Colour at(float y) const;
};

// Edges in pixel coordinates: a rectangle from 0 to 3 covers pixels 0, 1 and 2 exactly.
struct Rect {
    float x0, y0, x1, y1;
};

// Signed distance from a point to a shape's outline in pixels, negative inside.
using DistanceField = std::function<float(float x, float y)>;

DistanceField roundedRect(Rect r, float radius);
DistanceField triangle(float ax, float ay, float bx, float by, float cx, float cy);

class Font {
  public:
    bool load(const std::string& path);

    // Pen advance of `text` at `size` pixels per em, with kerning and `tracking` pixels after each glyph
    // but the last.
    float advance(const std::string& text, float size, float tracking = 0) const;
    // Ink extent of `text` drawn with its pen at x = 0: [left, right].
    void inkExtent(const std::string& text, float size, float tracking, float& left, float& right) const;
    // Height of a capital letter above the baseline.
    float capHeight(float size) const;

    const stbtt_fontinfo& info() const { return info_; }
    float scale(float size) const;

  private:
    std::vector<unsigned char> data_;
    stbtt_fontinfo info_{};
};

class Canvas {
  public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Paint& paint);
    // Covers `bounds` clipped to the canvas; exact area coverage near the outline.
    void fillShape(const DistanceField& shape, Rect bounds, const Paint& paint);
    // ASCII text with its pen starting at (x, baseline).
    void drawText(const Font& font, float size, const std::string& text, float x, float baseline,
                  const Paint& paint, float tracking = 0);
    // Draws `src` over this canvas with its top-left corner at (x, y).
    void place(const Canvas& src, int x, int y);

    bool writePng(const std::string& path) const;

  private:
    void blend(int x, int y, Colour c, float coverage);

    int width_, height_;
    std::vector<float> pixels_; // premultiplied RGBA, row by row
};
