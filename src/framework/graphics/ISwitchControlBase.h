#pragma once
// Base of switches: a press steps the value (two states: 0 and 1), and a double-click counts as one more
// press.
#include "IControl.h"

class ISwitchControlBase : public IControl {
  public:
    explicit ISwitchControlBase(const IRECT& bounds, int paramIdx = kNoParameter)
        : IControl(bounds, paramIdx) {
        mDblAsSingleClick = true;
    }

    void OnMouseDown(float, float, const IMouseMod&) override {
        SetValue(GetValue() < 0.5 ? 1.0 : 0.0);
        SetDirty(true);
    }
};
