#pragma once
// A control that shows one frame of a bitmap: the editor's background.
#include "IBitmapBase.h"
#include "IControl.h"

class IBitmapControl : public IControl, public IBitmapBase {
  public:
    IBitmapControl(float x, float y, const IBitmap& bitmap, int paramIdx = kNoParameter);
    void Draw(IGraphics& g) override;
    void OnRescale() override;
};
