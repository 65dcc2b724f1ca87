/*
 * Carries mouse input, size changes and parameter values to the controls and turns their dirty
 * marks into repainted parts of one surface. A press picks its target by hit test and captures it,
 * so that drags and the release reach the same control. Size and scale changes meet in ChangeSize,
 * which asks the host before it touches any state. PaintDirty gathers areas and Paint redraws each
 * from the bottom control up to the corner resizer. Entry points that can reach the host hold a
 * HandlerScope, since the context may be disposed of while they run.
 */
#include "IGraphics.h"

#include "Compositor.h"
#include "IBitmapControl.h"
#include "ICornerResizerControl.h"
#include "ImageDecode.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// "btnUp.png" drawn for scale 2 is "btnUp@2x.png".
std::string ScaledFileName(const std::string& fileName, int scale) {
    if (scale == 1) return fileName;
    const size_t dot = fileName.rfind('.');
    const std::string marker = "@" + std::to_string(scale) + "x";
    // A name without a dot gets the marker at its end: "btnUp" becomes "btnUp@2x".
    return dot == std::string::npos ? fileName + marker
                                    : fileName.substr(0, dot) + marker + fileName.substr(dot);
}

} // namespace

// Dispose has already given up its unique_ptr when mDisposed is set, so this is the one place that
// frees such a context. The gesture is ended first, while the control and the delegate can still
// be called.
IGraphics::HandlerScope::~HandlerScope() {
    if (--mGraphics.mHandlerDepth > 0 || !mGraphics.mDisposed) return;
    mGraphics.AbandonGesture();
    delete &mGraphics;
}

// The starting scale fixes the limits for good: 1 allows 0.5 to 2. mSurface is sized from the
// width, height and scales, so it must stay declared after them in the class.
IGraphics::IGraphics(IGEditorDelegate& delegate, int w, int h, int fps, float scale)
    : mDelegate(delegate), mWidth(w), mHeight(h), mFPS(fps), mDrawScale(scale), mMinScale(scale / 2.f),
      mMaxScale(scale * 2.f), mSurface(WindowWidth(), WindowHeight()) {}

IGraphics::~IGraphics() {
    // Another context may have registered since; its connection must stay.
    if (mDelegate.GetEditorConnection() == this) mDelegate.SetEditorConnection(nullptr);
}

int IGraphics::WindowWidth() const {
    // Rounded, not cut off: 333 at scale 1.5 is 499.5 and gives 500.
    return static_cast<int>(std::lround(mWidth * GetTotalScale()));
}
int IGraphics::WindowHeight() const {
    return static_cast<int>(std::lround(mHeight * GetTotalScale()));
}

void IGraphics::Resize(int w, int h, float scale) {
    // Written as a negation so that NaN is turned away too.
    if (w <= 0 || h <= 0 || !(scale > 0.f)) return;
    // Clamped before the comparison: with a limit of 2, a drag that asks for 3 while at 2 changes
    // nothing and does not trouble the host.
    scale = std::clamp(scale, mMinScale, mMaxScale);
    if (w == mWidth && h == mHeight && scale == mDrawScale) return;
    ChangeSize(w, h, scale, mScreenScale);
}

void IGraphics::SetScreenScale(float scale) {
    if (!(scale > 0.f)) return;
    // Set even when the value is the same or the host then refuses the size, so the system's scale
    // no longer competes.
    mScreenScaleFromHost = true;
    if (scale != mScreenScale) ChangeSize(mWidth, mHeight, mDrawScale, scale);
}

void IGraphics::FollowSystemScreenScale() {
    if (mScreenScaleFromHost) return;
    const float scale = SystemScreenScale();
    if (scale > 0.f && scale != mScreenScale) ChangeSize(mWidth, mHeight, mDrawScale, scale);
}

void IGraphics::ChangeSize(int w, int h, float drawScale, float screenScale) {
    HandlerScope scope(*this); // the host may close the editor while it answers
    // Before the window is open there is no one to ask, and the values apply directly.
    if (mOpen && mHostResizeFunc) {
        const float total = drawScale * screenScale;
        const auto ask = mHostResizeFunc; // a close while the host answers drops the original
        if (!ask(static_cast<int>(std::lround(w * total)), static_cast<int>(std::lround(h * total)))) return;
        // The host agreed but closed the editor meanwhile; the context is only waiting to be
        // freed.
        if (!mOpen) return;
    }
    // Nothing has been assigned up to here, which is what lets a refusal leave everything as it
    // was. The members must be set before OnScaleChanged, which sizes the surface and places the
    // controls from them.
    mWidth = w, mHeight = h, mDrawScale = drawScale, mScreenScale = screenScale;
    mDelegate.mEditorWidth = w, mDelegate.mEditorHeight = h, mDelegate.mEditorScale = drawScale;
    OnScaleChanged();
    if (mLayoutOnResize && mDelegate.mLayoutFunc) mDelegate.mLayoutFunc(this);
    if (mOpen) PlatformResize();
}

void IGraphics::OnScaleChanged() {
    // Scaled frames fit the old window size only. The decoded images in mBitmapCache do not depend
    // on it and stay.
    mScaledCache.clear();
    mSurface = PixelImage(WindowWidth(), WindowHeight());
    if (mCornerResizer) mCornerResizer->OnRescale();
    for (auto& control : mControls)
        control->OnRescale();
    if (mOverlay) mOverlay->OnRescale();
    // The new surface holds none of the old picture, so partial repaints would leave gaps.
    mAllDirty = true;
}

// --- Resources ---

IBitmap IGraphics::LoadBitmap(const char* fileName, int nStates, bool framesAreHorizontal, int targetScale) {
    if (!fileName || !*fileName) return {};
    const std::string name(fileName);
    // The small allowance keeps rounding noise from choosing a larger file: 1.5 gives 2, but
    // 1.0005 still gives 1. The draw scale plays no part.
    const int wanted =
        targetScale > 0 ? targetScale : std::max(1, static_cast<int>(std::ceil(mScreenScale - 1e-3f)));
    for (int scale = wanted;; scale = 1) {
        auto cached = mBitmapCache.find({name, scale});
        if (cached == mBitmapCache.end()) {
            // Failures are cached too: a rescale asks again for every control.
            std::shared_ptr<const PixelImage> image;
            std::vector<uint8_t> data;
            if (LoadResourceData(ScaledFileName(name, scale), "PNG", data)) {
                PixelImage decoded = DecodePng(data.data(), data.size());
                // A width of 0 counts as a failed decode and leaves the image null.
                if (decoded.width > 0) image = std::make_shared<const PixelImage>(std::move(decoded));
            }
            cached = mBitmapCache.emplace(std::make_pair(name, scale), std::move(image)).first;
        }
        if (cached->second) return IBitmap(cached->second, scale, nStates, framesAreHorizontal, name);
        if (scale == 1) break;
    }
    return IBitmap(nullptr, 1, nStates, framesAreHorizontal, name);
}

bool IGraphics::LoadFont(const char* fontID, const char* fileName) {
    if (!fontID || !fileName) return false;
    std::vector<uint8_t> data;
    if (!LoadResourceData(fileName, "TTF", data) || data.empty()) return false;
    std::shared_ptr<const FontFace> face = FontFace::Load(std::move(data));
    if (!face) return false;
    // Loading an ID again replaces its font, so a pointer that GetFont gave out earlier may no
    // longer be valid.
    mFonts[fontID] = std::move(face);
    return true;
}

const FontFace* IGraphics::GetFont(const std::string& fontID) const {
    const auto found = mFonts.find(fontID);
    return found == mFonts.end() ? nullptr : found->second.get();
}

// --- Controls ---

IControl* IGraphics::AttachControl(std::unique_ptr<IControl> control, int tag) {
    // The tag is checked before the control learns of the context. Untagged controls are not
    // entered in mTags, so there can be many of them.
    if (!control || (tag > kNoTag && mTags.count(tag))) return nullptr;
    IControl* attached = control.get();
    attached->OnAttached(*this, tag);
    mControls.push_back(std::move(control));
    if (tag > kNoTag) mTags[tag] = attached;
    // Stays valid as the list grows, because the vector moves the owning pointers and not the
    // controls.
    return attached;
}

void IGraphics::AttachBackground(const char* fileName) {
    auto background = std::make_unique<IBitmapControl>(0.f, 0.f, LoadBitmap(fileName, 1, false));
    background->OnAttached(*this, kNoTag);
    // Going in at the front makes it drawn first and hit last; it also shifts the index of every
    // control already attached by one.
    mControls.insert(mControls.begin(), std::move(background));
}

void IGraphics::AttachCornerResizer(EUIResizerMode, bool layoutOnResize, float size, const IColor& color,
                                    const IColor& mouseOverColor, const IColor& dragColor) {
    if (mCornerResizer) return;
    mLayoutOnResize = layoutOnResize;
    mCornerResizer = std::make_unique<ICornerResizerControl>(size, color, mouseOverColor, dragColor);
    mCornerResizer->OnAttached(*this, kNoTag);
    // The resizer starts with an empty rectangle; this gives it its place without waiting for a
    // change of scale.
    mCornerResizer->OnRescale();
}

IControl* IGraphics::GetControl(int idx) const {
    return idx >= 0 && idx < NControls() ? mControls[static_cast<size_t>(idx)].get() : nullptr;
}

IControl* IGraphics::GetControlWithTag(int tag) const {
    const auto found = mTags.find(tag);
    return found == mTags.end() ? nullptr : found->second;
}

// --- Mouse ---

IControl* IGraphics::GetMouseControl(float x, float y) const {
    if (mCornerResizer && mCornerResizer->IsHit(x, y)) return mCornerResizer.get();
    // Backwards, because the control drawn last lies on top.
    for (auto it = mControls.rbegin(); it != mControls.rend(); ++it)
        if ((*it)->IsHit(x, y)) return it->get();
    return nullptr;
}

bool IGraphics::OverlayTakesPress(IControl* control, float x, float y, const IMouseMod& mod) {
    if ((!mod.L && !mod.R) || !mOverlay || control == mCornerResizer.get()) return false;
    // A control bound to a parameter keeps its press and the overlay is not even asked. The answer
    // is stored so that OnMouseUp knows where the release belongs.
    mOverlayPressed =
        (!control || control->GetParamIdx() <= kNoParameter) && mOverlay->OnMouseDown(x, y, mod);
    return mOverlayPressed;
}

void IGraphics::OnMouseDown(float x, float y, const IMouseMod& mod) {
    HandlerScope scope(*this);
    IControl* control = GetMouseControl(x, y);
    if (OverlayTakesPress(control, x, y, mod) || !control) return;
    const int paramIdx = control->GetParamIdx();
    if (mod.R) {
        // The host counts in window pixels, hence the total scale. A right press returns without
        // capture or edit gesture.
        if (paramIdx > kNoParameter)
            mDelegate.PromptHostContextMenu(paramIdx, x * GetTotalScale(), y * GetTotalScale());
        return;
    }
    if (!mod.L) return;
    // Captured before the host hears of the edit: if it closes the editor during that call,
    // AbandonGesture finds the control and ends the edit.
    mMouseCapture = control;
    if (paramIdx > kNoParameter) mDelegate.BeginInformHostOfParamChangeFromUI(paramIdx);
    control->OnMouseDown(x, y, mod);
}

void IGraphics::OnMouseUp(float x, float y, const IMouseMod& mod) {
    HandlerScope scope(*this);
    IControl* control = mMouseCapture;
    if (!control) {
        if (mOverlayPressed && mOverlay) {
            // Cleared first, so that a release arriving while the overlay handles this one is not
            // passed on again.
            mOverlayPressed = false;
            mOverlay->OnMouseUp(x, y, mod);
        }
        return;
    }
    // Read before the handler runs, so the edit that ends is the one for the parameter the control
    // had at the release.
    const int paramIdx = control->GetParamIdx();
    control->OnMouseUp(x, y, mod);
    // After the control's handler, so that a value it sends on release still falls inside the
    // gesture.
    if (paramIdx > kNoParameter) mDelegate.EndInformHostOfParamChangeFromUI(paramIdx);
    // A press made inside the handler's modal loop may have taken the capture meanwhile.
    if (mMouseCapture == control) mMouseCapture = nullptr;
}

void IGraphics::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) {
    HandlerScope scope(*this);
    // No hit test: the captured control follows the pointer beyond its own rectangle, and moves
    // without a capture are dropped.
    if (mMouseCapture) mMouseCapture->OnMouseDrag(x, y, dX, dY, mod);
}

void IGraphics::OnMouseDblClick(float x, float y, const IMouseMod& mod) {
    HandlerScope scope(*this);
    IControl* control = GetMouseControl(x, y);
    // A double-click on what the overlay takes is a second press of it.
    if (OverlayTakesPress(control, x, y, mod) || !control) return;
    // Passing it on as a press brings capture and begin-edit with it. The other branch has
    // neither: the control gets a bare double-click.
    if (control->GetMouseDblAsSingleClick() || mod.R)
        OnMouseDown(x, y, mod);
    else if (mod.L)
        control->OnMouseDblClick(x, y, mod);
}

void IGraphics::OnMouseOver(float x, float y, const IMouseMod& mod) {
    HandlerScope scope(*this);
    IControl* over = GetMouseControl(x, y);
    // The old control is told first, so two are not lit at once. OnMouseOver then runs on each
    // move, even within the same control.
    if (over != mMouseOver && mMouseOver) mMouseOver->OnMouseOut();
    mMouseOver = over;
    if (over) over->OnMouseOver(x, y, mod);
}

void IGraphics::OnMouseOut() {
    HandlerScope scope(*this);
    if (mMouseOver) mMouseOver->OnMouseOut();
    mMouseOver = nullptr;
}

// --- Parameter values from elsewhere ---

void IGraphics::OnParamValueFromDelegate(int paramIdx, double normalizedValue) {
    for (auto& control : mControls) {
        // Several controls may show the same parameter, so the search goes on after a match.
        if (control->GetParamIdx() != paramIdx || control.get() == mMouseCapture) continue;
        control->SetValue(normalizedValue);
        control->SetDirty(false);
    }
}

void IGraphics::PollParameters() {
    for (auto& control : mControls) {
        // A control whose index names no parameter gets no value and is skipped.
        const std::optional<double> normalized = mDelegate.GetParamNormalized(control->GetParamIdx());
        if (!normalized || control.get() == mMouseCapture) continue;
        // Clamped before comparing: 1.2 becomes 1, equal to a control already at 1, so it is not
        // marked for repainting every frame.
        const double value = std::clamp(*normalized, 0.0, 1.0);
        if (value == control->GetValue()) continue;
        control->SetValue(value);
        control->SetDirty(false);
    }
}

// --- Drawing ---

PixelRect IGraphics::ToWindowPixels(const IRECT& r) const {
    const float s = GetTotalScale();
    // Edges are rounded, not sizes, so neighbours that meet at 15 under scale 1.5 both get 23,
    // with no gap or overlap.
    return {static_cast<int>(std::lround(r.L * s)), static_cast<int>(std::lround(r.T * s)),
            static_cast<int>(std::lround(r.R * s)), static_cast<int>(std::lround(r.B * s))};
}

PixelRect IGraphics::Covering(const IRECT& r) const {
    const float s = GetTotalScale();
    // Rounded outwards, so it contains what ToWindowPixels gives: 10 to 15 at scale 1.25 covers 12
    // to 19, where rounding gives 13 to 19.
    return {static_cast<int>(std::floor(r.L * s)), static_cast<int>(std::floor(r.T * s)),
            static_cast<int>(std::ceil(r.R * s)), static_cast<int>(std::ceil(r.B * s))};
}

bool IGraphics::IsDirty() const {
    if (mAllDirty || (mCornerResizer && mCornerResizer->IsDirty()) || (mOverlay && mOverlay->IsDirty()))
        return true;
    return std::any_of(mControls.begin(), mControls.end(), [](const auto& c) { return c->IsDirty(); });
}

PixelRect IGraphics::PaintDirty() {
    mPaintedAreas.clear();
    mOverlayDirty.clear();
    if (mOverlay) mOverlay->TakeDirty(mOverlayDirty);
    if (mAllDirty) {
        mPaintedAreas.push_back(mSurface.Bounds());
    } else {
        // Dirty controls share one bounding rectangle, including whatever lies between them.
        PixelRect controls;
        for (const auto& control : mControls)
            if (control->IsDirty()) controls = controls.Union(Covering(control->GetRECT()));
        if (mCornerResizer && mCornerResizer->IsDirty())
            controls = controls.Union(Covering(mCornerResizer->GetRECT()));
        AddPaintArea(controls);
        // The overlay's areas stay apart, so that two playing slots far apart repaint only themselves.
        for (const IRECT& r : mOverlayDirty)
            AddPaintArea(Covering(r));
    }
    PixelRect bounds;
    for (const PixelRect& area : mPaintedAreas) {
        Paint(area);
        bounds = bounds.Union(area);
    }
    if (!mPaintedAreas.empty()) ++mPaintCount;
    // Only now, since the marks chose the areas above. Every control is reset, as each dirty one
    // lay in a painted area or outside the surface.
    for (auto& control : mControls)
        control->SetClean();
    if (mCornerResizer) mCornerResizer->SetClean();
    mAllDirty = false;
    return bounds;
}

void IGraphics::AddPaintArea(PixelRect area) {
    area = area.Intersect(mSurface.Bounds());
    if (area.Empty()) return;
    // Areas that overlap are painted as one.
    for (size_t i = 0; i < mPaintedAreas.size();) {
        if (mPaintedAreas[i].Intersect(area).Empty()) {
            ++i;
            continue;
        }
        // The grown area can reach one already passed, hence the restart. With x 0-10, y 0-10 and
        // x 20-30, y 0-30 listed, adding x 5-25, y 20-30 misses the first and joins the second;
        // the result, x 5-30, y 0-30, now overlaps the first. The list thus stays free of
        // overlaps.
        area = area.Union(mPaintedAreas[i]);
        mPaintedAreas.erase(mPaintedAreas.begin() + static_cast<long>(i));
        i = 0;
    }
    mPaintedAreas.push_back(area);
}

void IGraphics::PaintAll() {
    mAllDirty = true;
    PaintDirty();
}

void IGraphics::Paint(const PixelRect& clip) {
    // The drawing calls made by controls read this member, so it must be set before any Draw.
    mClip = clip;
    // Opaque black replaces the old pixels; without it translucent parts would build up with each
    // repaint.
    FillRect(mSurface, clip, clip, PremultipliedPixel(255, 0, 0, 0));
    for (auto& control : mControls) {
        const PixelRect area = Covering(control->GetRECT());
        if (!area.Intersect(clip).Empty()) control->Draw(*this);
    }
    if (mOverlay) mOverlay->Draw(*this);
    // Last, so it lies on top, in keeping with GetMouseControl, which tries it first.
    if (mCornerResizer) mCornerResizer->Draw(*this);
}

void IGraphics::DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame) {
    if (!bitmap.IsValid()) return;
    const PixelImage& image = *bitmap.GetImage();
    const PixelRect region = bitmap.FrameRegion(frame);
    const float fw = static_cast<float>(bitmap.FW()), fh = static_cast<float>(bitmap.FH());
    // Centred at its own size, not stretched: a frame 60 wide in bounds from 0 to 100 runs from 20
    // to 80.
    const float l = (bounds.L + bounds.R - fw) / 2.f, t = (bounds.T + bounds.B - fh) / 2.f;
    const PixelRect dest = ToWindowPixels(IRECT(l, t, l + fw, t + fh));
    if (dest.Empty() || dest.Intersect(mClip).Empty()) return;
    // Equal pixel sizes need no resampling and no cache entry.
    if (dest.W() == region.W() && dest.H() == region.H()) {
        BlendImage(mSurface, mClip, image, region, dest.x0, dest.y0);
        return;
    }
    // The target size belongs in the key, because edge rounding varies it with position: at scale
    // 1.5 a frame 15 wide takes 23 pixels from 0 but 22 from 15.
    const ScaledKey key{&image, region.x0, region.y0, region.x1, region.y1, dest.W(), dest.H()};
    auto scaled = mScaledCache.find(key);
    if (scaled == mScaledCache.end())
        scaled = mScaledCache.emplace(key, ScaleBilinear(image, region, dest.W(), dest.H())).first;
    BlendImage(mSurface, mClip, scaled->second, scaled->second.Bounds(), dest.x0, dest.y0);
}

void IGraphics::FillCornerTriangle(const IRECT& bounds, const IColor& color) {
    // The edges go on unrounded, unlike those of a bitmap.
    const float s = GetTotalScale();
    ::FillCornerTriangle(mSurface, mClip, bounds.L * s, bounds.T * s, bounds.R * s, bounds.B * s,
                         PremultipliedPixel(color.A, color.R, color.G, color.B));
}

// --- Window ---

void* IGraphics::OpenWindow(void* parent) {
    if (mOpen) return nullptr;
    // Done while mOpen is still false, so the host is not asked and the window opens at its final
    // size.
    Resize(mDelegate.mEditorWidth, mDelegate.mEditorHeight, mDelegate.mEditorScale);
    void* window = PlatformOpenWindow(parent);
    if (!window) return nullptr;
    mOpen = true;
    // A context that already has controls is not laid out a second time.
    if (mControls.empty() && mDelegate.mLayoutFunc) mDelegate.mLayoutFunc(this);
    mDelegate.SetEditorConnection(this);
    // After the layout and before the paint, so the first picture shows the current values.
    PollParameters();
    PaintAll();
    return window;
}

void IGraphics::CloseWindow() {
    if (mDelegate.GetEditorConnection() == this) mDelegate.SetEditorConnection(nullptr);
    if (!mOpen) return;
    // Cleared before the platform call, so anything that runs during the close already finds the
    // editor closed.
    mOpen = false;
    PlatformCloseWindow();
}

void IGraphics::AbandonGesture() {
    // The release will never come: the control goes back to rest within the host's edit, which is then
    // closed so that its begin-edit is not left open.
    IControl* control = std::exchange(mMouseCapture, nullptr);
    // The capture was emptied above, so a second call ends here and the host gets one end-edit.
    if (!control) return;
    control->OnPressCut();
    if (control->GetParamIdx() > kNoParameter)
        mDelegate.EndInformHostOfParamChangeFromUI(control->GetParamIdx());
}

void IGraphics::Dispose(std::unique_ptr<IGraphics> graphics) {
    if (!graphics) return;
    graphics->CloseWindow();
    // A handler further up the stack still uses this object. The flag must be set before
    // release(), which empties the pointer.
    if (graphics->mHandlerDepth > 0) {
        graphics->mDisposed = true;
        graphics.release(); // freed by the outermost HandlerScope
        return;
    }
    // With no handler running, the context is freed when the parameter goes out of scope.
    graphics->AbandonGesture();
}

IGraphics* GetUI(const IGEditorDelegate& plugin) {
    // The cast gives null for a closed editor and also for a connection that is not an IGraphics.
    return dynamic_cast<IGraphics*>(plugin.GetEditorConnection());
}
