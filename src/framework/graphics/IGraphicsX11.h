#pragma once
// The editor in an X11 window: a child of the host's window, on an X connection of its own whose events
// and frame timer run through the host's run loop (IRunLoop, from the view's frame), so that only the
// host's UI thread touches X. The connection is XCB's, not Xlib's: an error on one of our requests (the
// host destroyed its window, our parent, before closing the editor) comes back to us, as a reply or as an
// event that is dropped, and never reaches the host's error handler, which we never touch. Each repaint
// goes to the window through memory shared with the server (MIT-SHM) where it can, else in image requests
// no longer than the server takes. Resources are files built into the module. As on Windows, the
// context's tooltips show after the pointer rests (counted on the frame timer) in a window of their own,
// and files dragged from the file manager (XDND) reach it.
//
// The editor may be closed, and freed, from inside any of its handlers (the host's context menu, edits,
// a drop): nothing of the context is used after a handler returns without first checking that it lives.
//
// The only place where the editor talks to the X server (with its tooltip window and drop target).
#include "EmbeddedResource.h"
#include "IGraphics.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

class X11DropTarget;

namespace vst3 {
class IRunLoop;
}

class IGraphicsX11 : public IGraphics {
  public:
    // `resources`: ended by an entry without a name. Tooltips are written in the font loaded as
    // `tooltipFont`.
    IGraphicsX11(IGEditorDelegate& delegate, int w, int h, int fps, float scale,
                 const EmbeddedResource* resources, std::string tooltipFont);
    ~IGraphicsX11() override;

    void SetHostFrame(vst3::IPlugFrame* frame) override;
    bool WatchReadable(int fd, std::function<void(bool closing)> onEvent) override;
    void Unwatch(int fd) override;
    unsigned long DialogOwnerWindow() override;
    // Xft.dpi of the screen's resources, else the desktop's XSETTINGS (Xft/DPI, Gdk/WindowScalingFactor).
    float SystemScreenScale() override;

    // Repaints sent to the window so far.
    int PutImageCount() const { return mPutImages; }

  protected:
    bool LoadResourceData(const std::string& fileName, const char* type, std::vector<uint8_t>& out) override;
    void* PlatformOpenWindow(void* parent) override;
    void PlatformCloseWindow() override;
    void PlatformResize() override;

  private:
    class RunLoopHandler;
    class Watch;

  public:
    struct X; // the connection and what lives on it

  private:
    void HandleEvents(); // [UI] what the connection has, then the flush
    void OnTimer();      // [UI] the frame: parameters, overlay, repaint
    void Present(const PixelRect& area);
    // The text for the pointer at (x, y), at (rootX, rootY) on the screen: shown once it rests, hidden
    // at once when it changes.
    void UpdateTooltip(float x, float y, int rootX, int rootY);
    // Hides the tip (a press); `forget`: the pointer left, the text goes too.
    void HideTooltip(bool forget = false);
    // [UI] Stops watching `which`; `closing`: the window goes first, and its owner hears so.
    void EndWatch(std::map<int, Watch*>::iterator which, bool closing);

    const EmbeddedResource* mResources;
    vst3::IRunLoop* mRunLoop = nullptr; // counted
    RunLoopHandler* mHandler = nullptr; // counted; registered while the window is open
    X* mX = nullptr;
    std::map<int, Watch*> mWatches; // counted
    int mPutImages = 0;
    float mLastX = 0.f, mLastY = 0.f;
    unsigned long mLastPressTime = 0; // X server time of the last left press, for double-clicks
    float mLastPressX = -1e9f, mLastPressY = -1e9f;
    // The tooltip: its text where the pointer is, and when it is to show (if it waits to).
    std::string mTooltipFont;
    WideString mTooltipText;
    bool mTooltipWaits = false;
    std::chrono::steady_clock::time_point mTooltipDue;
    int mPointerRootX = 0, mPointerRootY = 0;
    // True while the context lives: a handler may free it.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
    // Lives as long as the context: a drop may close the window from inside the drop target.
    std::unique_ptr<X11DropTarget> mDropTarget;
};
