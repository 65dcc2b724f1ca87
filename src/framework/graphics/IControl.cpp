#include "IControl.h"

#include "IGraphics.h"

#include <algorithm>

IControl::IControl(const IRECT& bounds, int paramIdx) : mRECT(bounds), mParamIdx(paramIdx) {}

void IControl::OnMouseDown(float, float, const IMouseMod&) {}
void IControl::OnMouseUp(float, float, const IMouseMod&) {}
void IControl::OnMouseDrag(float, float, float, float, const IMouseMod&) {}
void IControl::OnMouseDblClick(float, float, const IMouseMod&) {}
void IControl::OnMouseOver(float, float, const IMouseMod&) {}
void IControl::OnMouseOut() {}

void IControl::SetValue(double value) {
    // NaN stays out: it would never compare equal to the parameter again.
    mValue = value == value ? std::clamp(value, 0.0, 1.0) : 0.0;
}

void IControl::SetDirty(bool triggerAction) {
    mDirty = true;
    if (triggerAction && mParamIdx > kNoParameter && mGraphics)
        mGraphics->GetDelegate().SendParameterValueFromUI(mParamIdx, mValue);
}
