#pragma once
// The editor's momentary buttons. Each click reports 1 once and 0 once to the plug-in, with mirrored
// timing: the folder button reports 1 on release (its chooser opens after the mouse button is let go),
// the arrow buttons report 1 on press (the step happens at once).
#include "framework/graphics/IBSwitchControl.h"

class BounceBtnBrowseControl : public IBSwitchControl {
  public:
    using IBSwitchControl::IBSwitchControl;
    void OnMouseDown(float x, float y, const IMouseMod& mod) override; // [UI] reports 0
    void OnMouseUp(float x, float y, const IMouseMod& mod) override;   // [UI] reports 1
};

class BounceBtnArrowControl : public IBSwitchControl {
  public:
    using IBSwitchControl::IBSwitchControl;
    void OnMouseDown(float x, float y, const IMouseMod& mod) override; // [UI] reports 1
    void OnMouseUp(float x, float y, const IMouseMod& mod) override;   // [UI] reports 0
};
