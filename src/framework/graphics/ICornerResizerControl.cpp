/*
 * Turns a drag into a draw scale for the whole editor. A press records its point, a move hands the
 * pointer's ratio to that point to IGraphics::Resize, and a release ends the drag. Width and
 * height pass through unchanged.
 */
#include "ICornerResizerControl.h"

#include "IGraphics.h"

#include <algorithm>

ICornerResizerControl::ICornerResizerControl(float size, const IColor& color, const IColor& mouseOverColor,
                                             const IColor& dragColor)
    : IControl(IRECT()), mSize(size), mColor(color), mMouseOverColor(mouseOverColor), mDragColor(dragColor) {}

void ICornerResizerControl::Draw(IGraphics& g) {
    g.FillCornerTriangle(mRECT, mDragging ? mDragColor : mMouseOver ? mMouseOverColor : mColor);
}

void ICornerResizerControl::OnRescale() {
    const IGraphics& g = *GetUI();
    // Dividing cancels the draw scale: size 20 at scale 2 gives 10 logical pixels, drawn as 20.
    const float side = mSize / g.GetDrawScale();
    const float w = static_cast<float>(g.Width()), h = static_cast<float>(g.Height());
    SetRECT(IRECT(w - side, h - side, w, h));
    SetDirty(false);
}

void ICornerResizerControl::OnMouseDown(float x, float y, const IMouseMod&) {
    mDragging = true;
    mDownX = x, mDownY = y;
    SetDirty(false);
}

void ICornerResizerControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&) {
    // A start at or below zero cannot serve as a divisor.
    if (!mDragging || mDownX <= 0.f || mDownY <= 0.f) return;
    // x * current scale is the pointer in unscaled window pixels, compared with where the drag began.
    IGraphics& g = *GetUI();
    const float s = g.GetDrawScale();
    // A press at 600 under scale 1 dragged to 900 gives 1.5; the same point then reads 600 and
    // gives 1.5 again, so the scale settles.
    g.Resize(g.Width(), g.Height(), std::min(s * x / mDownX, s * y / mDownY));
}

void ICornerResizerControl::OnMouseUp(float, float, const IMouseMod&) {
    mDragging = false;
    SetDirty(false);
}

void ICornerResizerControl::OnMouseDblClick(float, float, const IMouseMod&) {
    IGraphics& g = *GetUI();
    g.Resize(g.Width(), g.Height(), 1.f);
}

void ICornerResizerControl::OnMouseOver(float, float, const IMouseMod&) {
    if (!mMouseOver) SetDirty(false);
    mMouseOver = true;
}

void ICornerResizerControl::OnMouseOut() {
    if (mMouseOver) SetDirty(false);
    mMouseOver = false;
}
