#include "IBSwitchControl.h"

#include "IGraphics.h"

IBSwitchControl::IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx)
    : ISwitchControlBase(
          IRECT(x, y, x + static_cast<float>(bitmap.FW()), y + static_cast<float>(bitmap.FH())), paramIdx),
      IBitmapBase(bitmap) {}

void IBSwitchControl::Draw(IGraphics& g) {
    DrawBitmap(g, mRECT, GetValue());
}

void IBSwitchControl::OnRescale() {
    ReloadBitmap(*GetUI());
}
