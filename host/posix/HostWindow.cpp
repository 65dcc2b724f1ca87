#include "HostWindow.h"

#include "RunLoopFrame.h"
#include "com/ComPtr.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>

namespace host {

namespace {

// A top-level X11 window on a connection of its own. The view's events and timers run on the frame's run
// loop, which `run` pumps together with this window's own events (its close button).
class X11HostWindow final : public HostWindow {
  public:
    X11HostWindow(Display* display, Window window)
        : display_(display), window_(window),
          frame_(ComPtr<RunLoopFrame>::adopt(new RunLoopFrame([this](int w, int h) { resize(w, h); }))) {
        closeAtom_ = XInternAtom(display_, "WM_DELETE_WINDOW", False);
        XSetWMProtocols(display_, window_, &closeAtom_, 1);
    }
    ~X11HostWindow() override {
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

    vst3::FIDString platformType() const override { return vst3::kPlatformTypeX11EmbedWindowID; }
    void* parent() const override { return reinterpret_cast<void*>(static_cast<uintptr_t>(window_)); }
    vst3::IPlugFrame* frame() override { return frame_.get(); }

    void fit(int width, int height) override {
        resize(width, height);
        XMapWindow(display_, window_);
        XSync(display_, False);
    }

    void run(double seconds) override {
        const auto duration = std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
        const auto slice = std::chrono::milliseconds(100);
        for (auto left = duration; !closed_ && (seconds <= 0 || left.count() > 0); left -= slice) {
            frame_->pump(seconds > 0 ? std::min(slice, left) : slice, ConnectionNumber(display_),
                         [this] { ownEvents(); });
            ownEvents();
        }
    }

    bool capture(std::vector<unsigned char>& rgb, int& width, int& height) override {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window_, &attributes)) return false;
        width = attributes.width, height = attributes.height;
        XImage* image = XGetImage(display_, window_, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) return false;
        rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                unsigned char* out = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3];
                out[0] = static_cast<unsigned char>(pixel >> 16),
                out[1] = static_cast<unsigned char>(pixel >> 8);
                out[2] = static_cast<unsigned char>(pixel);
            }
        XDestroyImage(image);
        return true;
    }

  private:
    void resize(int width, int height) {
        // A fixed size: the editor's own resizer is the only way to change it.
        XSizeHints hints{};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = width;
        hints.min_height = hints.max_height = height;
        XSetWMNormalHints(display_, window_, &hints);
        XResizeWindow(display_, window_, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XFlush(display_);
    }

    void ownEvents() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == closeAtom_)
                closed_ = true;
        }
    }

    Display* display_;
    Window window_;
    Atom closeAtom_ = 0;
    bool closed_ = false;
    ComPtr<RunLoopFrame> frame_;
};

} // namespace

std::unique_ptr<HostWindow> HostWindow::create(const std::string& title) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 100, 100, 0, 0, 0);
    XStoreName(display, window, title.c_str());
    return std::unique_ptr<HostWindow>(new X11HostWindow(display, window));
}

} // namespace host
