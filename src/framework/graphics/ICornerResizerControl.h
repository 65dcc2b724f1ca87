#pragma once
// The corner resizer: a small triangle in the bottom-right corner. Dragging it changes the draw scale,
// a double-click returns to scale 1. Held by the graphics context apart from the control list.
#include "IControl.h"

class ICornerResizerControl : public IControl {
  public:
    ICornerResizerControl(float size, const IColor& color, const IColor& mouseOverColor,
                          const IColor& dragColor);

    void Draw(IGraphics& g) override;
    // Places the square: `size` window pixels, so size / draw scale logical pixels.
    void OnRescale() override;
    void OnMouseDown(float x, float y, const IMouseMod& mod) override;
    void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
    void OnMouseUp(float x, float y, const IMouseMod& mod) override;
    void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
    void OnMouseOver(float x, float y, const IMouseMod& mod) override;
    void OnMouseOut() override;

    bool IsDragging() const { return mDragging; }

  private:
    float mSize;
    IColor mColor, mMouseOverColor, mDragColor;
    bool mMouseOver = false;
    bool mDragging = false;
    float mDownX = 0.f, mDownY = 0.f; // where the drag began, logical pixels at the scale of that time
};
