#pragma once
// What a bitmap control holds: its bitmap, and which frame of it a value shows.
#include "IBitmap.h"
#include "IGraphicsStructs.h"

class IGraphics;

class IBitmapBase {
  public:
    explicit IBitmapBase(const IBitmap& bitmap) : mBitmap(bitmap) {}
    const IBitmap& GetBitmap() const { return mBitmap; }

    // With N frames: 1 plus the integer part of (N - 1) * value + 0.5, limited to 1 to N.
    int FrameForValue(double value) const;

  protected:
    // Draws the frame for `value` centred in `bounds`.
    void DrawBitmap(IGraphics& g, const IRECT& bounds, double value) const;
    // Loads the same resource again for the context's current screen scale.
    void ReloadBitmap(IGraphics& g);

    IBitmap mBitmap;
};
