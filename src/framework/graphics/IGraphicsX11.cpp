#include "IGraphicsX11.h"

#include "TooltipPicture.h"
#include "X11DropTarget.h"
#include "X11ErrorTrap.h"
#include "X11TooltipWindow.h"
#include "X11TopLevel.h"
#include "vst3/ComObject.h"
#include "vst3/PlugView.h"
#include "vst3/RunLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

using namespace vst3;

namespace {

// As Windows tells a double-click from two clicks.
constexpr unsigned long kDoubleClickMs = 500;
constexpr float kDoubleClickDistance = 4.f;

IMouseMod modifiers(unsigned int state, bool left, bool right) {
    IMouseMod mod;
    mod.L = left;
    mod.R = right;
    mod.S = (state & ShiftMask) != 0;
    mod.C = (state & ControlMask) != 0;
    mod.A = (state & Mod1Mask) != 0;
    return mod;
}

} // namespace

struct IGraphicsX11::X {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    // MIT-SHM, where the server shares memory with us (a local display): the image the server reads.
    bool sharedMemory = false;
    XImage* shared = nullptr;
    XShmSegmentInfo segment{};
    std::unique_ptr<X11TooltipWindow> tooltip;
};

namespace {

void freeSharedImage(IGraphicsX11::X& x) {
    if (!x.shared) return;
    XShmDetach(x.display, &x.segment);
    XSync(x.display, False);
    x.shared->data = nullptr; // the segment's
    XDestroyImage(x.shared);
    shmdt(x.segment.shmaddr);
    x.shared = nullptr;
}

// A shared image of width x height; false (and no image) where the server cannot attach our memory.
bool makeSharedImage(IGraphicsX11::X& x, int width, int height) {
    freeSharedImage(x);
    XImage* image = XShmCreateImage(x.display, x.visual, static_cast<unsigned>(x.depth), ZPixmap, nullptr,
                                    &x.segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (!image) return false;
    x.segment.shmid =
        shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
    void* memory = x.segment.shmid < 0 ? reinterpret_cast<void*>(-1) : shmat(x.segment.shmid, nullptr, 0);
    if (memory == reinterpret_cast<void*>(-1)) {
        if (x.segment.shmid >= 0) shmctl(x.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    x.segment.shmaddr = image->data = static_cast<char*>(memory);
    x.segment.readOnly = False;
    // A server elsewhere refuses with an error.
    const bool attached = x11::succeeds(x.display, [&] { return XShmAttach(x.display, &x.segment) != 0; });
    // Gone once both sides have let go.
    shmctl(x.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        image->data = nullptr;
        XDestroyImage(image);
        shmdt(memory);
        return false;
    }
    x.shared = image;
    return true;
}

} // namespace

// What the host's run loop calls: the connection's events and the frame timer. Counted, since the host
// may hold it a little longer than the window lives; detached when the window closes.
class IGraphicsX11::RunLoopHandler final : public IEventHandler, public ITimerHandler {
  public:
    explicit RunLoopHandler(IGraphicsX11& owner) : mOwner(&owner) {}
    void Detach() { mOwner = nullptr; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        return handOut(*this, interfaceOf<IEventHandler, ITimerHandler>(this, iid), obj);
    }
    uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }

    // [UI]
    void PLUGIN_API onFDIsSet(FileDescriptor) override {
        if (mOwner) mOwner->HandleEvents();
    }
    // [UI]
    void PLUGIN_API onTimer() override {
        if (mOwner) mOwner->OnTimer();
    }

  private:
    ~RunLoopHandler() = default;
    ReferenceCount mReferences;
    IGraphicsX11* mOwner;
};

// A descriptor watched for someone else (the file chooser's pipe), on the host's run loop.
class IGraphicsX11::Watch final : public IEventHandler {
  public:
    explicit Watch(std::function<void(bool)> onEvent) : mOnEvent(std::move(onEvent)) {}
    void Fire(bool closing) {
        // The call may unwatch, which releases this: a copy runs.
        const std::function<void(bool)> onEvent = mOnEvent;
        if (onEvent) onEvent(closing);
    }
    void Detach() { mOnEvent = nullptr; }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        return handOut(*this, interfaceOf<IEventHandler>(this, iid), obj);
    }
    uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }
    // [UI]
    void PLUGIN_API onFDIsSet(FileDescriptor) override { Fire(false); }

  private:
    ~Watch() = default;
    ReferenceCount mReferences;
    std::function<void(bool)> mOnEvent;
};

IGraphicsX11::IGraphicsX11(::IPluginBase& delegate, int w, int h, int fps, float scale,
                           const EmbeddedResource* resources, std::string tooltipFont)
    : IGraphics(delegate, w, h, fps, scale), mResources(resources), mTooltipFont(std::move(tooltipFont)),
      mDropTarget(std::make_unique<X11DropTarget>(*this)) {}

IGraphicsX11::~IGraphicsX11() {
    PlatformCloseWindow();
    if (mRunLoop) mRunLoop->release();
}

void IGraphicsX11::SetHostFrame(IPlugFrame* frame) {
    IRunLoop* runLoop = nullptr;
    if (frame && frame->queryInterface(IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) != kResultOk)
        runLoop = nullptr;
    if (mRunLoop) mRunLoop->release();
    mRunLoop = runLoop;
}

bool IGraphicsX11::WatchReadable(int fd, std::function<void(bool closing)> onEvent) {
    if (!mX || fd < 0 || mWatches.count(fd)) return false;
    auto* watch = new Watch(std::move(onEvent));
    if (mRunLoop->registerEventHandler(watch, fd) != kResultOk) {
        watch->release();
        return false;
    }
    mWatches[fd] = watch;
    return true;
}

void IGraphicsX11::Unwatch(int fd) {
    const auto found = mWatches.find(fd);
    if (found != mWatches.end()) EndWatch(found, false);
}

void IGraphicsX11::EndWatch(std::map<int, Watch*>::iterator which, bool closing) {
    Watch* watch = which->second;
    mWatches.erase(which);
    mRunLoop->unregisterEventHandler(watch);
    if (closing) watch->Fire(true);
    watch->Detach();
    watch->release();
}

unsigned long IGraphicsX11::DialogOwnerWindow() {
    return mX ? x11::hostTopLevel(mX->display, mX->window) : 0;
}

bool IGraphicsX11::LoadResourceData(const std::string& fileName, const char* type,
                                    std::vector<uint8_t>& out) {
    for (const EmbeddedResource* r = mResources; r && r->name; ++r) {
        if (fileName == r->name && std::strcmp(type, r->type) == 0) {
            out.assign(r->begin, r->end);
            return true;
        }
    }
    return false;
}

void* IGraphicsX11::PlatformOpenWindow(void* parent) {
    // Without the host's run loop nothing would ever reach the window.
    if (mX || !mRunLoop) return nullptr;
    const auto parentWindow = static_cast<Window>(reinterpret_cast<uintptr_t>(parent));
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    XWindowAttributes parentAttributes{};
    // The surface's pixels are 0xAARRGGBB words: they go out as they are to 24- and 32-bit TrueColor.
    if (!XGetWindowAttributes(display, parentWindow, &parentAttributes) || parentAttributes.depth < 24 ||
        parentAttributes.visual->c_class != TrueColor || parentAttributes.visual->red_mask != 0xFF0000) {
        XCloseDisplay(display);
        return nullptr;
    }
    XSetWindowAttributes attributes{};
    attributes.event_mask =
        ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | LeaveWindowMask;
    const Window window = XCreateWindow(display, parentWindow, 0, 0, static_cast<unsigned>(WindowWidth()),
                                        static_cast<unsigned>(WindowHeight()), 0, parentAttributes.depth,
                                        InputOutput, parentAttributes.visual, CWEventMask, &attributes);
    if (!window) {
        XCloseDisplay(display);
        return nullptr;
    }
    mX = new X;
    mX->display = display, mX->window = window;
    mX->visual = parentAttributes.visual, mX->depth = parentAttributes.depth;
    mX->gc = XCreateGC(display, window, 0, nullptr);
    mX->sharedMemory = XShmQueryExtension(display) && makeSharedImage(*mX, WindowWidth(), WindowHeight());
    mX->tooltip = std::make_unique<X11TooltipWindow>(display, window, mX->visual, mX->depth);
    mDropTarget->Open(display, window);
    XMapWindow(display, window);
    XFlush(display);

    mHandler = new RunLoopHandler(*this);
    mRunLoop->registerEventHandler(mHandler, ConnectionNumber(display));
    mRunLoop->registerTimer(mHandler, static_cast<TimerInterval>(1000 / (FPS() > 0 ? FPS() : 60)));
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

void IGraphicsX11::PlatformCloseWindow() {
    while (!mWatches.empty())
        EndWatch(mWatches.begin(), true);
    if (mHandler) {
        mRunLoop->unregisterTimer(mHandler);
        mRunLoop->unregisterEventHandler(mHandler);
        mHandler->Detach();
        mHandler->release();
        mHandler = nullptr;
    }
    mDropTarget->Close();
    mTooltipText.clear();
    mTooltipWaits = false;
    if (!mX) return;
    mX->tooltip.reset();
    freeSharedImage(*mX);
    XFreeGC(mX->display, mX->gc);
    XDestroyWindow(mX->display, mX->window);
    XCloseDisplay(mX->display);
    delete mX;
    mX = nullptr;
}

void IGraphicsX11::PlatformResize() {
    if (!mX) return;
    XResizeWindow(mX->display, mX->window, static_cast<unsigned>(WindowWidth()),
                  static_cast<unsigned>(WindowHeight()));
    XFlush(mX->display);
}

void IGraphicsX11::OnTimer() {
    // Xlib may have read events off the connection already (inside any call that waits for a reply), and
    // then the descriptor stays quiet: the queue is looked at on every frame too.
    HandleEvents();
    if (!mX) return;
    if (mTooltipWaits && std::chrono::steady_clock::now() >= mTooltipDue) {
        mTooltipWaits = false;
        mX->tooltip->Show(PaintTooltip(GetFont(mTooltipFont), mTooltipText, std::max(GetScreenScale(), 1.f)),
                          mPointerRootX, mPointerRootY);
    }
    OnFrame();
    if (IsDirty()) {
        const PixelRect bounds = PaintDirty();
        if (!bounds.Empty()) Present(bounds);
    }
    XFlush(mX->display);
}

void IGraphicsX11::Present(const PixelRect& area) {
    const PixelImage& surface = GetSurface();
    const PixelRect r = area.Intersect(surface.Bounds());
    if (!mX || r.Empty()) return;
    if (mX->sharedMemory &&
        (!mX->shared || mX->shared->width != surface.width || mX->shared->height != surface.height))
        mX->sharedMemory = makeSharedImage(*mX, surface.width, surface.height);
    if (mX->sharedMemory) {
        for (int y = r.y0; y < r.y1; ++y)
            std::memcpy(mX->shared->data + static_cast<size_t>(y) * mX->shared->bytes_per_line + r.x0 * 4,
                        surface.Row(y) + r.x0, static_cast<size_t>(r.W()) * sizeof(uint32_t));
        XShmPutImage(mX->display, mX->window, mX->gc, mX->shared, r.x0, r.y0, r.x0, r.y0,
                     static_cast<unsigned>(r.W()), static_cast<unsigned>(r.H()), False);
        // The server reads the memory when it gets to the request: the next frame writes after that.
        XSync(mX->display, False);
    } else {
        XImage* image = XCreateImage(mX->display, mX->visual, static_cast<unsigned>(mX->depth), ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<uint32_t*>(surface.Row(0))),
                                     static_cast<unsigned>(surface.width),
                                     static_cast<unsigned>(surface.height), 32, surface.width * 4);
        if (!image) return;
        image->byte_order = LSBFirst; // the surface's words in this machine's order
        XPutImage(mX->display, mX->window, mX->gc, image, r.x0, r.y0, r.x0, r.y0,
                  static_cast<unsigned>(r.W()), static_cast<unsigned>(r.H()));
        image->data = nullptr; // the surface's own
        XDestroyImage(image);
    }
    ++mPutImages;
}

// After a call into the mouse handlers this context may be closed (never freed: Linux runs no modal loop
// inside them), so each event checks that the window is still there.
void IGraphicsX11::HandleEvents() {
    while (mX && XPending(mX->display) > 0) {
        XEvent event;
        XNextEvent(mX->display, &event);
        if (mDropTarget->HandleEvent(event)) continue;
        const float scale = GetTotalScale();
        switch (event.type) {
        case Expose:
            Present({event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                     event.xexpose.y + event.xexpose.height});
            break;
        case ButtonPress: {
            const float x = static_cast<float>(event.xbutton.x) / scale;
            const float y = static_cast<float>(event.xbutton.y) / scale;
            mLastX = x, mLastY = y;
            HideTooltip();
            if (event.xbutton.button == Button1) {
                const bool twice = event.xbutton.time - mLastPressTime <= kDoubleClickMs &&
                                   std::abs(x - mLastPressX) * scale <= kDoubleClickDistance &&
                                   std::abs(y - mLastPressY) * scale <= kDoubleClickDistance;
                // A third press starts over, as on Windows.
                mLastPressTime = twice ? 0 : event.xbutton.time;
                mLastPressX = x, mLastPressY = y;
                if (twice)
                    OnMouseDblClick(x, y, modifiers(event.xbutton.state, true, false));
                else
                    OnMouseDown(x, y, modifiers(event.xbutton.state, true, false));
            } else if (event.xbutton.button == Button3) {
                OnMouseDown(x, y, modifiers(event.xbutton.state, false, true));
            }
            break;
        }
        case ButtonRelease:
            // X keeps the pointer with this window while the button is held: the release comes here.
            if (event.xbutton.button == Button1)
                OnMouseUp(static_cast<float>(event.xbutton.x) / scale,
                          static_cast<float>(event.xbutton.y) / scale,
                          modifiers(event.xbutton.state, true, false));
            break;
        case MotionNotify: {
            const float x = static_cast<float>(event.xmotion.x) / scale;
            const float y = static_cast<float>(event.xmotion.y) / scale;
            const float dX = x - mLastX, dY = y - mLastY;
            mLastX = x, mLastY = y;
            UpdateTooltip(x, y, event.xmotion.x_root, event.xmotion.y_root);
            if ((event.xmotion.state & Button1Mask) && GetCapturedControl())
                OnMouseDrag(x, y, dX, dY, modifiers(event.xmotion.state, true, false));
            else
                OnMouseOver(x, y, modifiers(event.xmotion.state, false, false));
            break;
        }
        case LeaveNotify:
            HideTooltip(true);
            if (!GetCapturedControl()) OnMouseOut();
            break;
        default:
            break;
        }
    }
    if (mX) XFlush(mX->display);
}

// --- Tooltip: shown where the pointer rests, once the frame timer finds the delay over ---

void IGraphicsX11::UpdateTooltip(float x, float y, int rootX, int rootY) {
    mPointerRootX = rootX, mPointerRootY = rootY;
    WideString text = GetTooltip(x, y);
    if (text == mTooltipText) return;
    HideTooltip(true);
    mTooltipText = std::move(text);
    mTooltipWaits = !mTooltipText.empty();
    mTooltipDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTooltipDelayMs);
}

void IGraphicsX11::HideTooltip(bool forget) {
    mTooltipWaits = false;
    if (forget) mTooltipText.clear();
    if (mX) mX->tooltip->Hide();
}
