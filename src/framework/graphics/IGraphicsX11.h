#pragma once
// The editor in an X11 window: a child of the host's window, on an X connection of its own whose events
// and frame timer run through the host's run loop (IRunLoop, from the view's frame), so that only the
// host's UI thread touches X. Each repaint goes to the window in one image transfer: through memory
// shared with the server (MIT-SHM) where it can, else XPutImage. Resources are files
// built into the module.
#include "EmbeddedResource.h"
#include "IGraphics.h"

#include <functional>
#include <map>

namespace vst3 {
class IRunLoop;
}

class IGraphicsX11 : public IGraphics {
  public:
    // `resources`: ended by an entry without a name.
    IGraphicsX11(IPluginBase& delegate, int w, int h, int fps, float scale,
                 const EmbeddedResource* resources);
    ~IGraphicsX11() override;

    void SetHostFrame(vst3::IPlugFrame* frame) override;
    bool WatchReadable(int fd, std::function<void(bool closing)> onEvent) override;
    void Unwatch(int fd) override;
    unsigned long DialogOwnerWindow() override;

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
};
