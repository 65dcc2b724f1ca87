#pragma once
// The editor's window on Windows: a child of the host's window that shows the graphics context's
// surface. A timer at the context's frame rate runs the context's frame (parameter values, the overlay)
// and repaints only what is dirty, with a blit per area painted (or one for them all, where they fill
// most of their bounds). The mouse is captured while a button
// is down, a double-click reaches the context as a double-click (which a switch treats as one more
// press), and every event is handed over in logical pixels. The context's tooltips show in a tooltip
// window after the pointer rests; files dragged from the file manager reach it through a drop target
// registered while the window is open. Bitmaps and fonts are resources of the module set with
// SetWinModuleHandle. Where the host gives no scale, the window takes its monitor's and follows it.
//
// The only place where the editor calls the window APIs. Threads: [UI] throughout.
#include "IGraphics.h"
#include "PointerTooltip.h"

class FileDropTarget;

class IGraphicsWin final : public IGraphics {
  public:
    // The id of the frame timer's WM_TIMER messages.
    static constexpr unsigned kFrameTimer = 1;

    IGraphicsWin(IGEditorDelegate& delegate, int w, int h, int fps, float scale);
    ~IGraphicsWin() override;

    // The module whose resources hold the bitmaps and fonts; null: the program's own.
    void SetWinModuleHandle(void* instance) { mInstance = instance; }
    void* GetWindow() const { return mWnd; }
    // The top-level window that holds the open editor (the host's), which owns a dialog of ours; null
    // while the window is closed.
    void* DialogOwner() const;
    // Blits to the window so far.
    unsigned long long BlitCount() const { return mBlits; }
    // Whether files can be dropped on the open window (OLE's drag and drop is set up on this thread).
    bool TakesDrops() const { return mDropTarget != nullptr; }
    // The scale of the monitor under the open window as the host's process sees it (its awareness of
    // scales is the host's to choose); followed when the window hears that it changed.
    float SystemScreenScale() override;

    struct Platform; // the window procedure's side

  protected:
    bool LoadResourceData(const std::string& fileName, const char* type, std::vector<uint8_t>& out) override;
    void* PlatformOpenWindow(void* parent) override;
    void PlatformCloseWindow() override;
    void PlatformResize() override;

  private:
    void CreateBackBuffer();
    void FreeBackBuffer();
    void RegisterDropTarget();
    void RevokeDropTarget();
    void ReleaseWindowParts(); // drop target and tooltip, before the window goes
    // The text for the pointer at (x, y): shown after it rests, hidden at once when it changes.
    void UpdateTooltip(float x, float y);
    // Hides the tip (a press); `forget`: the pointer left, the text goes too.
    void HideTooltip(bool forget = false);
    // Copies the surface's `area` to the back buffer and blits it to the window.
    void Present(const PixelRect& area, void* dc);
    // Blits what the last paint changed (`bounds`, the areas painted): the areas apart, or their bounds.
    void PresentPainted(const PixelRect& bounds, void* dc);

    void* mInstance = nullptr;
    void* mWnd = nullptr;
    void* mMemDC = nullptr;
    void* mDib = nullptr;
    void* mOldBitmap = nullptr;
    uint32_t* mDibBits = nullptr;
    int mDibWidth = 0, mDibHeight = 0;
    unsigned long long mBlits = 0;
    // Mouse state between messages.
    bool mTrackingLeave = false;
    bool mReleasingCapture = false; // our own release (or the window's end) is not a lost capture
    bool mHoldsClass = false;
    float mLastX = 0.f, mLastY = 0.f;
    // Drag and drop, and the tooltip.
    bool mOleInitialized = false;
    FileDropTarget* mDropTarget = nullptr; // one reference held while registered
    PointerTooltip mTooltip;
};
