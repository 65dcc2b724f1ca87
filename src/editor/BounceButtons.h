#pragma once
// The editor's momentary buttons. Each click reports 1 once and 0 once to the plug-in, with mirrored
// timing: the folder button reports 1 on release (its chooser opens after the mouse button is let go),
// the arrow buttons report 1 on press (the step happens at once). A press cut off by the editor closing
// reports 0, the rest value, if it reported 1: the next editor shows the button at rest and its next
// press counts; a 0 runs no command.
#include "framework/graphics/IBSwitchControl.h"

class BounceButton : public IBSwitchControl {
  public:
    using IBSwitchControl::IBSwitchControl;
    void OnPressCut() override; // [UI]
};

class BounceBtnBrowseControl : public BounceButton {
  public:
    using BounceButton::BounceButton;
    void OnMouseDown(float x, float y, const IMouseMod& mod) override; // [UI] reports 0
    void OnMouseUp(float x, float y, const IMouseMod& mod) override;   // [UI] reports 1
};

class BounceBtnArrowControl : public BounceButton {
  public:
    using BounceButton::BounceButton;
    void OnMouseDown(float x, float y, const IMouseMod& mod) override; // [UI] reports 1
    void OnMouseUp(float x, float y, const IMouseMod& mod) override;   // [UI] reports 0
};
