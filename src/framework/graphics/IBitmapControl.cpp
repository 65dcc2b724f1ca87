#include "IBitmapControl.h"

#include "IGraphics.h"

IBitmapControl::IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : IControl(IRECT(x, y, x + static_cast<float>(bitmap.FW()), y + static_cast<float>(bitmap.FH())),
               paramIdx),
      IBitmapBase(bitmap) {}

void IBitmapControl::Draw(IGraphics& g) {
    DrawBitmap(g, mRECT, GetValue());
}

void IBitmapControl::OnRescale() {
    ReloadBitmap(*GetUI());
}
