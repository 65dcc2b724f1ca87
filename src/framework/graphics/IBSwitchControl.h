#pragma once
// A switch drawn from a bitmap: the frame follows the value, the rectangle is one frame at (x, y).
#include "IBitmapBase.h"
#include "ISwitchControlBase.h"

class IBSwitchControl : public ISwitchControlBase, public IBitmapBase {
  public:
    IBSwitchControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
    void Draw(IGraphics& g) override;
    void OnRescale() override;
};
