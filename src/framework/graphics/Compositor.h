#pragma once
// The drawing operations the editor needs, on premultiplied pixels: copy and alpha-blend a region of
// an image, scale a region with bilinear filtering, fill a rectangle and the corner resizer's triangle,
// fill or outline a rounded rectangle and blend a coverage mask (text) in a colour.
// Every drawing call is limited to a clip rectangle of the destination.
#include "PixelImage.h"

// `region` of `src` scaled to dstW x dstH; samples never reach outside `region` (frames of a strip do
// not bleed into each other).
PixelImage ScaleBilinear(const PixelImage& src, const PixelRect& region, int dstW, int dstH);

// Draws `region` of `src` 1:1 with its top-left corner at (dstX, dstY), source over destination.
void BlendImage(PixelImage& dst, const PixelRect& clip, const PixelImage& src, const PixelRect& region,
                int dstX, int dstY);

// Sets every pixel of `rect` to the colour (no blending).
void FillRect(PixelImage& dst, const PixelRect& clip, const PixelRect& rect, uint32_t premultipliedColor);

// Right triangle with corners at the bottom-left, top-right and bottom-right of the square x0..x1, y0..y1
// (device pixels, fractional), anti-aliased along its diagonal, source over destination.
void FillCornerTriangle(PixelImage& dst, const PixelRect& clip, float x0, float y0, float x1, float y1,
                        uint32_t premultipliedColor);

// A rectangle with rounded corners, x0..x1, y0..y1 in device pixels (fractional), anti-aliased, source over
// destination. With stroke > 0 only a band of that width inside its edge. Edges on whole pixels come out
// sharp: a pixel is inside or outside.
void FillRoundedRect(PixelImage& dst, const PixelRect& clip, float x0, float y0, float x1, float y1,
                     float radius, uint32_t premultipliedColor, float stroke = 0.f);

// A w x h mask of coverage values (0 to 255, rows `w` apart) blended in the colour with its top-left
// corner at (x, y).
void BlendCoverage(PixelImage& dst, const PixelRect& clip, const uint8_t* coverage, int w, int h, int x,
                   int y, uint32_t premultipliedColor);
