#include "Compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kLanes = 0x00FF00FF;

// Source over destination for premultiplied pixels; division by 255 rounded, two channels per step.
inline uint32_t Over(uint32_t src, uint32_t dst) {
    const uint32_t alpha = src >> 24;
    if (alpha == 0xFF) return src;
    if (src == 0) return dst;
    const uint32_t inv = 255 - alpha;
    uint32_t rb = (dst & kLanes) * inv + 0x00800080;
    rb = ((rb + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    uint32_t ag = ((dst >> 8) & kLanes) * inv + 0x00800080;
    ag = (ag + ((ag >> 8) & kLanes)) & ~kLanes;
    return src + rb + ag;
}

// a + (b - a) * f / 256 on all four channels, f in 0..256.
inline uint32_t Lerp(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & kLanes) * g + (b & kLanes) * f) >> 8) & kLanes;
    const uint32_t ag = (((a >> 8) & kLanes) * g + ((b >> 8) & kLanes) * f) & ~kLanes;
    return rb | ag;
}

// All four channels times f / 256, f in 0..256.
inline uint32_t Scale(uint32_t p, uint32_t f) {
    return Lerp(0, p, f);
}

// For each destination index: the two source indices and the weight of the second, sampling at pixel
// centres and clamping at the region's edges.
struct Tap {
    int i0, i1;
    uint32_t f;
};

std::vector<Tap> Taps(int srcOffset, int srcLen, int dstLen) {
    std::vector<Tap> taps(static_cast<size_t>(dstLen));
    const double ratio = static_cast<double>(srcLen) / dstLen;
    for (int i = 0; i < dstLen; ++i) {
        const double pos = std::clamp((i + 0.5) * ratio - 0.5, 0.0, static_cast<double>(srcLen - 1));
        const int i0 = static_cast<int>(pos);
        const int i1 = std::min(i0 + 1, srcLen - 1);
        taps[static_cast<size_t>(i)] = {srcOffset + i0, srcOffset + i1,
                                        static_cast<uint32_t>(std::lround((pos - i0) * 256.0))};
    }
    return taps;
}

} // namespace

PixelImage ScaleBilinear(const PixelImage& src, const PixelRect& region, int dstW, int dstH) {
    const PixelRect r = region.Intersect(src.Bounds());
    if (r.Empty() || dstW <= 0 || dstH <= 0) return {};
    PixelImage out(dstW, dstH);
    const std::vector<Tap> cols = Taps(r.x0, r.W(), dstW);
    const std::vector<Tap> rows = Taps(r.y0, r.H(), dstH);

    // Source rows scaled horizontally, kept for the next destination row that uses them too.
    std::vector<uint32_t> upper(static_cast<size_t>(dstW)), lower(static_cast<size_t>(dstW));
    int upperRow = -1, lowerRow = -1;
    const auto scaleRow = [&](int y, std::vector<uint32_t>& into) {
        const uint32_t* in = src.Row(y);
        for (int x = 0; x < dstW; ++x) {
            const Tap& t = cols[static_cast<size_t>(x)];
            into[static_cast<size_t>(x)] = Lerp(in[t.i0], in[t.i1], t.f);
        }
    };
    for (int y = 0; y < dstH; ++y) {
        const Tap& t = rows[static_cast<size_t>(y)];
        if (upperRow != t.i0) {
            if (lowerRow == t.i0) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                scaleRow(t.i0, upper);
                upperRow = t.i0;
            }
        }
        if (lowerRow != t.i1) {
            scaleRow(t.i1, lower);
            lowerRow = t.i1;
        }
        uint32_t* o = out.Row(y);
        for (int x = 0; x < dstW; ++x)
            o[x] = Lerp(upper[static_cast<size_t>(x)], lower[static_cast<size_t>(x)], t.f);
    }
    out.opaque = src.opaque;
    return out;
}

void BlendImage(PixelImage& dst, const PixelRect& clip, const PixelImage& src, const PixelRect& region,
                int dstX, int dstY) {
    const PixelRect r = region.Intersect(src.Bounds());
    const PixelRect target =
        PixelRect{dstX, dstY, dstX + r.W(), dstY + r.H()}.Intersect(clip).Intersect(dst.Bounds());
    if (r.Empty() || target.Empty()) return;
    const int sx = r.x0 + (target.x0 - dstX);
    const int sy = r.y0 + (target.y0 - dstY);
    const int w = target.W();
    for (int y = 0; y < target.H(); ++y) {
        const uint32_t* in = src.Row(sy + y) + sx;
        uint32_t* out = dst.Row(target.y0 + y) + target.x0;
        if (src.opaque) {
            std::memcpy(out, in, static_cast<size_t>(w) * sizeof(uint32_t));
        } else {
            for (int x = 0; x < w; ++x)
                out[x] = Over(in[x], out[x]);
        }
    }
}

void FillRect(PixelImage& dst, const PixelRect& clip, const PixelRect& rect, uint32_t premultipliedColor) {
    const PixelRect target = rect.Intersect(clip).Intersect(dst.Bounds());
    for (int y = target.y0; y < target.y1; ++y)
        std::fill(dst.Row(y) + target.x0, dst.Row(y) + target.x1, premultipliedColor);
}

void FillCornerTriangle(PixelImage& dst, const PixelRect& clip, float x0, float y0, float x1, float y1,
                        uint32_t premultipliedColor) {
    const float w = x1 - x0, h = y1 - y0;
    if (!(w > 0.f && h > 0.f)) return;
    const PixelRect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                        static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
    const PixelRect target = box.Intersect(clip).Intersect(dst.Bounds());
    const float diagonal = std::sqrt(w * w + h * h);
    const auto overlap = [](float p, float lo, float hi) {
        return std::clamp(std::min(p + 1.f, hi) - std::max(p, lo), 0.f, 1.f);
    };
    for (int py = target.y0; py < target.y1; ++py) {
        uint32_t* out = dst.Row(py);
        const float coverY = overlap(static_cast<float>(py), y0, y1);
        for (int px = target.x0; px < target.x1; ++px) {
            const float cx = px + 0.5f, cy = py + 0.5f;
            // Signed distance of the pixel centre beyond the diagonal from bottom-left to top-right.
            const float beyond = (h * (cx - x0) + w * (cy - y0) - w * h) / diagonal;
            const float cover =
                std::clamp(beyond + 0.5f, 0.f, 1.f) * coverY * overlap(static_cast<float>(px), x0, x1);
            if (cover <= 0.f) continue;
            out[px] =
                Over(Scale(premultipliedColor, static_cast<uint32_t>(std::lround(cover * 256.f))), out[px]);
        }
    }
}

namespace {

// How much of the pixel whose centre is (cx, cy) lies inside the rounded rectangle, from its signed
// distance to the edge (negative inside).
float RoundedCoverage(float cx, float cy, float x0, float y0, float x1, float y1, float radius) {
    const float r = std::max(0.f, std::min(radius, std::min(x1 - x0, y1 - y0) / 2.f));
    const float qx = std::abs(cx - (x0 + x1) / 2.f) - ((x1 - x0) / 2.f - r);
    const float qy = std::abs(cy - (y0 + y1) / 2.f) - ((y1 - y0) / 2.f - r);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    const float distance = outside + std::min(std::max(qx, qy), 0.f) - r;
    return std::clamp(0.5f - distance, 0.f, 1.f);
}

} // namespace

void FillRoundedRect(PixelImage& dst, const PixelRect& clip, float x0, float y0, float x1, float y1,
                     float radius, uint32_t premultipliedColor, float stroke) {
    if (!(x1 > x0 && y1 > y0)) return;
    const PixelRect box{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
                        static_cast<int>(std::ceil(x1)), static_cast<int>(std::ceil(y1))};
    const PixelRect target = box.Intersect(clip).Intersect(dst.Bounds());
    const bool ring = stroke > 0.f && x1 - x0 > 2 * stroke && y1 - y0 > 2 * stroke;
    for (int py = target.y0; py < target.y1; ++py) {
        uint32_t* out = dst.Row(py);
        const float cy = py + 0.5f;
        for (int px = target.x0; px < target.x1; ++px) {
            const float cx = px + 0.5f;
            float cover = RoundedCoverage(cx, cy, x0, y0, x1, y1, radius);
            if (ring && cover > 0.f)
                cover -= RoundedCoverage(cx, cy, x0 + stroke, y0 + stroke, x1 - stroke, y1 - stroke,
                                         std::max(0.f, radius - stroke));
            if (cover <= 0.f) continue;
            out[px] = cover >= 1.f
                          ? Over(premultipliedColor, out[px])
                          : Over(Scale(premultipliedColor, static_cast<uint32_t>(std::lround(cover * 256.f))),
                                 out[px]);
        }
    }
}

void BlendCoverage(PixelImage& dst, const PixelRect& clip, const uint8_t* coverage, int w, int h, int x,
                   int y, uint32_t premultipliedColor) {
    const PixelRect target = PixelRect{x, y, x + w, y + h}.Intersect(clip).Intersect(dst.Bounds());
    for (int py = target.y0; py < target.y1; ++py) {
        const uint8_t* in = coverage + static_cast<size_t>(py - y) * static_cast<size_t>(w) - x;
        uint32_t* out = dst.Row(py);
        for (int px = target.x0; px < target.x1; ++px) {
            const uint32_t c = in[px];
            if (c == 0) continue;
            // 0..255 to 0..256, so that full coverage keeps the colour exactly.
            out[px] = Over(Scale(premultipliedColor, c + (c >> 7)), out[px]);
        }
    }
}
