#include "BounceButtons.h"

namespace {

// Sets the value and hands it to the plug-in as a change from the user interface.
void report(IControl& control, double value) {
    control.SetValue(value);
    control.SetDirty(true);
}

} // namespace

void BounceButton::OnPressCut() {
    if (GetValue() != 0.0) report(*this, 0.0);
}

void BounceBtnBrowseControl::OnMouseDown(float, float, const IMouseMod&) {
    report(*this, 0.0);
}
void BounceBtnBrowseControl::OnMouseUp(float, float, const IMouseMod&) {
    report(*this, 1.0);
}

void BounceBtnArrowControl::OnMouseDown(float, float, const IMouseMod&) {
    report(*this, 1.0);
}
void BounceBtnArrowControl::OnMouseUp(float, float, const IMouseMod&) {
    report(*this, 0.0);
}
