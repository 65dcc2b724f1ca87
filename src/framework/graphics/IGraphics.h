#pragma once
// The editor's drawing context. It owns the controls, the corner resizer and an overlay layer, routes the
// mouse to them, keeps track of what needs redrawing and paints into an off-screen surface of
// premultiplied pixels. IGraphicsWin puts it in a window; IGraphicsHeadless runs it without one.
//
// Controls live in logical pixels (the editor's width x height). The window's pixels are logical pixels
// times the draw scale (set by the corner resizer) times the screen scale (given by the host).
//
// Lifetime: the embedding view creates a context for each opening of the editor and ends it with
// Dispose. The host can close the editor from inside any call that reaches it from here (a parameter's
// begin, perform or end of an edit, its context menu, a request for a new size) and from inside a modal
// loop that a handler runs (a file dialog): Dispose then closes the window and detaches from the plug-in
// at once, but frees the context only once the outermost handler or call out has returned.
//
// Threads: everything here is [UI].
#include "FontFace.h"
#include "IBitmap.h"
#include "IControl.h"
#include "IGEditorDelegate.h"
#include "IGraphicsStructs.h"
#include "IOverlay.h"
#include "PixelImage.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

class ICornerResizerControl;
namespace vst3 {
class IPlugFrame;
}

class IGraphics : public IEditorConnection {
  public:
    IGraphics(IGEditorDelegate& delegate, int w, int h, int fps, float scale);
    virtual ~IGraphics();
    IGraphics(const IGraphics&) = delete;
    IGraphics& operator=(const IGraphics&) = delete;

    IGEditorDelegate& GetDelegate() const { return mDelegate; }

    // --- Size and scale ---
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    int FPS() const { return mFPS; }
    float GetDrawScale() const { return mDrawScale; }
    float GetScreenScale() const { return mScreenScale; }
    float GetTotalScale() const { return mDrawScale * mScreenScale; }
    // The window's size in its own pixels.
    int WindowWidth() const;
    int WindowHeight() const;
    // New logical size and draw scale (clamped to the limits). An open editor asks its host for the new
    // window size first: only when the host makes room does anything change (the window, the plug-in's
    // values for the next opening); a refusal leaves size and scale as they were.
    void Resize(int w, int h, float scale);
    // The host's scale of the screen under the editor (1 = 96 dpi); as Resize, an open editor changes
    // only when its host takes the new size. From then on the host's scale wins over the system's.
    void SetScreenScale(float scale);
    // [UI] The scale of the screen under the editor as the system reports it (1 = 96 dpi), for hosts
    // that never give one; 0 when the system does not say.
    virtual float SystemScreenScale() { return 0.f; }
    // Takes the system's screen scale (as SetScreenScale) unless the host gave one: once the window is
    // open, and whenever the system says the scale changed (the window moved to another screen).
    void FollowSystemScreenScale();
    // [UI] Asked, with the new window size, to make room for it in the host; returns whether it did. It
    // may close the editor before it returns.
    void SetHostResizeFunc(std::function<bool(int, int)> func) { mHostResizeFunc = std::move(func); }
    // Keeps something alive (a reference to the plug-in) until this context is freed, which a deferred
    // close can put off beyond the life of whoever created the context.
    void HoldUntilDestroyed(std::shared_ptr<void> holder) { mHeld = std::move(holder); }
    // The host's frame around the view, before the window opens (a Linux window runs on the frame's run
    // loop). Not counted here: the host keeps it alive while the view is attached.
    virtual void SetHostFrame(vst3::IPlugFrame*) {}
    // Linux: `onEvent(false)` whenever `fd` is readable, on the host's run loop, until Unwatch; and
    // `onEvent(true)` once if the window closes first (the descriptor is then no longer watched). False
    // where nothing can be watched.
    virtual bool WatchReadable(int, std::function<void(bool closing)>) { return false; }
    virtual void Unwatch(int) {}
    // Linux: the X window that a dialog of another program should stay over (the top-level window that
    // holds the editor); 0 while the editor is closed, and elsewhere.
    virtual unsigned long DialogOwnerWindow() { return 0; }

    // --- Resources (looked up in the platform's resources by file name) ---
    // targetScale 0: the smallest whole number not below the screen scale. A variant of the file marked
    // with that scale ("name@2x.png") is preferred; otherwise the 1x file is used. An empty handle when
    // neither loads.
    IBitmap LoadBitmap(const char* fileName, int nStates = 1, bool framesAreHorizontal = false,
                       int targetScale = 0);
    bool LoadFont(const char* fontID, const char* fileName);
    bool HasFont(const std::string& fontID) const { return mFonts.count(fontID) != 0; }
    // The loaded font, or null.
    const FontFace* GetFont(const std::string& fontID) const;

    // --- Controls ---
    // Takes the control and appends it at the top. A tag already in use refuses it (null is returned
    // and the control is destroyed).
    IControl* AttachControl(std::unique_ptr<IControl> control, int tag = kNoTag);
    // A bitmap control with the file's one frame at (0, 0), at the bottom of the list.
    void AttachBackground(const char* fileName);
    // Only one per context: a second call is ignored.
    void AttachCornerResizer(EUIResizerMode sizeMode, bool layoutOnResize, float size = 20.f,
                             const IColor& color = COLOR_TRANSLUCENT_BLACK,
                             const IColor& mouseOverColor = COLOR_BLACK,
                             const IColor& dragColor = COLOR_BLACK);
    int NControls() const { return static_cast<int>(mControls.size()); }
    IControl* GetControl(int idx) const;
    IControl* GetControlWithTag(int tag) const;
    ICornerResizerControl* GetCornerResizer() const { return mCornerResizer.get(); }
    // Takes the overlay layer (one per context: a second one replaces the first).
    void AttachOverlay(std::unique_ptr<IOverlay> overlay);
    IOverlay* GetOverlay() const { return mOverlay.get(); }

    // --- Mouse, in logical pixels ---
    // Left button: the control under the pointer is captured, the host gets a begin-edit for its
    // parameter and the control its press; where no button is (on the background), the overlay may take
    // the press instead. Right button on a control with a parameter: the host's context menu for it;
    // nothing else happens.
    void OnMouseDown(float x, float y, const IMouseMod& mod);
    // Left button released: goes to the captured control wherever the pointer is, then end-edit; after a
    // press the overlay took, to the overlay.
    void OnMouseUp(float x, float y, const IMouseMod& mod);
    void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod);
    // A control that treats a double-click as a press gets a press; the others their double-click.
    void OnMouseDblClick(float x, float y, const IMouseMod& mod);
    void OnMouseOver(float x, float y, const IMouseMod& mod);
    void OnMouseOut();
    // Where a press at (x, y) goes: the corner resizer's square first, then the topmost control hit.
    IControl* GetMouseControl(float x, float y) const;
    IControl* GetCapturedControl() const { return mMouseCapture; }

    // --- Parameter values from elsewhere ---
    // [UI] A value changed outside the editor: shown unless its control is being held.
    void OnParamValueFromDelegate(int paramIdx, double normalizedValue) override;
    // [UI] Once a frame: takes over parameter values that changed without telling the editor (for
    // example automation in process).
    void PollParameters();
    // [UI] The frame timer's work: the parameters, then what the overlay shows.
    void OnFrame();

    // --- Tooltips and files dragged onto the editor, in logical pixels (handed to the overlay) ---
    WideString GetTooltip(float x, float y) const;
    // How many of the files dragged over (x, y) a drop there would take (the first ones): a drag hands
    // over and has looked at no more than these.
    int DropCapacity(float x, float y) const;
    // The files that a folder among them stands for (IOverlay::FilesOfFolder); none refuses the drag.
    std::vector<WideString> FilesOfFolder(const WideString& folder) const;
    // Files dragged over (x, y): whether a drop there takes them. Folders never reach this.
    bool OnDragOver(float x, float y, const std::vector<WideString>& paths);
    void OnDragLeave();
    // A drop may close the editor (each file taken tells the host).
    bool OnDrop(float x, float y, const std::vector<WideString>& paths);

    // --- Drawing ---
    bool IsDirty() const;
    // Redraws what is dirty into the surface; returns the window pixels that changed (empty if none):
    // the bounds of the areas painted, which LastPaintedAreas lists apart.
    PixelRect PaintDirty();
    void PaintAll();
    const std::vector<PixelRect>& LastPaintedAreas() const { return mPaintedAreas; }
    const PixelImage& GetSurface() const { return mSurface; }
    // Number of repaints so far (calls that painted anything).
    uint64_t PaintCount() const { return mPaintCount; }
    // Drawing calls for controls; rectangles in logical pixels.
    void DrawBitmap(const IBitmap& bitmap, const IRECT& bounds, int frame);
    void FillCornerTriangle(const IRECT& bounds, const IColor& color);
    // For a layer that draws itself with the compositor: the surface and the window pixels that the
    // paint under way may change.
    PixelImage& GetDrawSurface() { return mSurface; }
    const PixelRect& GetDrawClip() const { return mClip; }

    // --- Window ---
    // Applies the size and scale the plug-in kept from the last opening, opens the platform window in
    // `parent`, runs the plug-in's layout, paints and registers with the plug-in. Returns the window.
    void* OpenWindow(void* parent);
    // Closes the window (if open) and frees the context, or defers freeing while a mouse handler runs.
    static void Dispose(std::unique_ptr<IGraphics> graphics);

  protected:
    // Resource bytes by file name and type ("PNG", "TTF"); false if there is no such resource.
    virtual bool LoadResourceData(const std::string& fileName, const char* type,
                                  std::vector<uint8_t>& out) = 0;
    virtual void* PlatformOpenWindow(void* parent) = 0;
    virtual void PlatformCloseWindow() = 0;
    // The window's size changed (WindowWidth() x WindowHeight()).
    virtual void PlatformResize() {}

  private:
    // Counts the handlers and calls out on the stack. Must be the first local of every mouse entry point
    // and of every call that can reach the host: when the last one returns after the context was
    // disposed, it frees the context and nothing may follow.
    class HandlerScope {
      public:
        explicit HandlerScope(IGraphics& graphics) : mGraphics(graphics) { ++mGraphics.mHandlerDepth; }
        ~HandlerScope();
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

      private:
        IGraphics& mGraphics;
    };

    void CloseWindow();
    void AbandonGesture();
    // Whether a press on `control` (null: none) at (x, y) is one that the overlay takes, and it took it.
    bool OverlayTakesPress(IControl* control, float x, float y, const IMouseMod& mod);
    // Asks the host (when open) and applies; nothing may follow a call of it in a context that a host's
    // answer can have closed.
    void ChangeSize(int w, int h, float drawScale, float screenScale);
    void OnScaleChanged();
    PixelRect ToWindowPixels(const IRECT& r) const; // rounded edges: where a control draws
    PixelRect Covering(const IRECT& r) const;       // every window pixel the rectangle touches
    void Paint(const PixelRect& clip);
    void AddPaintArea(PixelRect area); // to mPaintedAreas, merged with those it overlaps

    std::shared_ptr<void> mHeld; // first member: released after everything else
    IGEditorDelegate& mDelegate;
    int mWidth, mHeight, mFPS;
    float mDrawScale, mMinScale, mMaxScale;
    float mScreenScale = 1.f;
    bool mScreenScaleFromHost = false;
    std::function<bool(int, int)> mHostResizeFunc;
    bool mLayoutOnResize = false;

    std::vector<std::unique_ptr<IControl>> mControls;
    std::map<int, IControl*> mTags;
    std::unique_ptr<ICornerResizerControl> mCornerResizer;
    std::unique_ptr<IOverlay> mOverlay;
    IControl* mMouseCapture = nullptr;
    IControl* mMouseOver = nullptr;
    bool mOverlayPressed = false; // the overlay took the left button's last press

    std::map<std::pair<std::string, int>, std::shared_ptr<const PixelImage>> mBitmapCache;
    using ScaledKey = std::tuple<const PixelImage*, int, int, int, int, int, int>;
    std::map<ScaledKey, PixelImage> mScaledCache; // frames scaled to their size in the window
    std::map<std::string, std::shared_ptr<const FontFace>> mFonts;

    PixelImage mSurface;
    PixelRect mClip;
    std::vector<PixelRect> mPaintedAreas;
    std::vector<IRECT> mOverlayDirty; // scratch
    bool mAllDirty = true;
    uint64_t mPaintCount = 0;

    bool mOpen = false;
    int mHandlerDepth = 0;  // handlers and calls out running (nested through modal loops)
    bool mDisposed = false; // freed when the last handler returns
};

// [UI] The plug-in's open editor, or null when it is closed.
IGraphics* GetUI(const IGEditorDelegate& plugin);
