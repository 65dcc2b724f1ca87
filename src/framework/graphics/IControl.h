#pragma once
// The base of every control: a rectangle in logical pixels, one value (0 to 1) that may be bound to a
// plug-in parameter, a tag, and the mouse handlers the graphics context calls. [UI] throughout.
#include "IGraphicsStructs.h"

class IGraphics;

class IControl {
  public:
    explicit IControl(const IRECT& bounds, int paramIdx = kNoParameter);
    virtual ~IControl() = default;
    IControl(const IControl&) = delete;
    IControl& operator=(const IControl&) = delete;

    virtual void Draw(IGraphics& g) = 0;

    // Mouse handlers, in logical pixels; the defaults ignore the event.
    virtual void OnMouseDown(float x, float y, const IMouseMod& mod);
    virtual void OnMouseUp(float x, float y, const IMouseMod& mod);
    virtual void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
    virtual void OnMouseDblClick(float x, float y, const IMouseMod& mod);
    virtual void OnMouseOver(float x, float y, const IMouseMod& mod);
    virtual void OnMouseOut();
    // The press will never be released (the editor closes mid-press, before the host's edit is ended): a
    // control whose press reports a value it does not keep puts its rest value back. The default keeps it.
    virtual void OnPressCut() {}
    // The draw scale or the screen scale changed.
    virtual void OnRescale() {}
    virtual bool IsHit(float x, float y) const { return mRECT.Contains(x, y); }

    const IRECT& GetRECT() const { return mRECT; }
    void SetRECT(const IRECT& bounds) { mRECT = bounds; }
    int GetParamIdx() const { return mParamIdx; }
    int GetTag() const { return mTag; }
    // True when a double-click is to be handled as one more press.
    bool GetMouseDblAsSingleClick() const { return mDblAsSingleClick; }

    double GetValue() const { return mValue; }
    // Stores the value clamped to 0 to 1; shown at the next repaint once the control is dirty.
    void SetValue(double value);
    // Flags the control for redrawing. With triggerAction the value goes to the plug-in as a parameter
    // change from the user interface (which informs the host and calls the plug-in's hooks).
    void SetDirty(bool triggerAction = true);
    bool IsDirty() const { return mDirty; }
    void SetClean() { mDirty = false; }

    // The context this control is attached to; null before it is attached.
    IGraphics* GetUI() const { return mGraphics; }

    // Called by IGraphics when it takes the control.
    void OnAttached(IGraphics& graphics, int tag) { mGraphics = &graphics, mTag = tag; }

  protected:
    IRECT mRECT;
    bool mDblAsSingleClick = false;

  private:
    IGraphics* mGraphics = nullptr;
    int mParamIdx;
    int mTag = kNoTag;
    double mValue = 0.0;
    bool mDirty = true;
};
