#pragma once
// The editor of the real module in an X11 window (run under Xvfb), as a Linux host shows it: attached to a
// window of ours with a frame that lends its run loop; and the same editor drawn headless by the
// compositor, for reference.
#include "editor/EditorLayout.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "module_tests.h"
#include "plugin/Tessivar.h"
#include "posix/RunLoopFrame.h"
#include "vst3/ComObject.h"
#include "vst3/PlugView.h"
#include "vst3/RunLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace editor_x11 {

using namespace moduletests;

// The editor of a fresh plug-in as the compositor draws it, with the module's own layout; `inspect` sees
// its controls.
inline PixelImage compositorPicture(std::function<void(IGraphics&)> inspect) {
    auto* plugin = new Tessivar(InstanceInfo{});
    PixelImage picture;
    {
        IGraphicsHeadless ui(*plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale,
                             TESSIVAR_RESOURCE_DIR, {{"Roboto-Regular.ttf", TESSIVAR_FONT_FILE}});
        ui.OpenWindow(nullptr);
        ui.PaintAll();
        picture = ui.GetSurface();
        inspect(ui);
    }
    plugin->release();
    return picture;
}

// How many pixels of `shown` differ from `expected` in colour (alpha aside); -1 when their sizes differ.
inline int differingPixels(const PixelImage& shown, const PixelImage& expected) {
    EXPECT_EQ(shown.width, expected.width);
    EXPECT_EQ(shown.height, expected.height);
    if (shown.width != expected.width || shown.height != expected.height) return -1;
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if ((shown.Row(y)[x] & 0xFFFFFF) != (expected.Row(y)[x] & 0xFFFFFF)) ++differing;
    return differing;
}

class EditorX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display (the test runs under xvfb-run)";
        parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1400, 600, 0, 0, 0);
        XMapWindow(display_, parent_);
        XSync(display_, False);
        instance_ = newInstance();
        ASSERT_TRUE(instance_);
    }
    void TearDown() override {
        if (view_) {
            view_->removed();
            view_->release();
        }
        instance_.reset();
        if (display_) {
            if (parent_) XDestroyWindow(display_, parent_);
            XCloseDisplay(display_);
        }
    }

    // Attaches the editor and pumps until its window has shown what it painted.
    void open() {
        view_ = instance_->controller()->createView("editor");
        ASSERT_NE(view_, nullptr);
        EXPECT_EQ(view_->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
        EXPECT_EQ(view_->isPlatformTypeSupported(kPlatformTypeHWND), kResultFalse);
        ASSERT_EQ(view_->setFrame(&frame_), kResultOk);
        ASSERT_EQ(view_->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent_)),
                                  kPlatformTypeX11EmbedWindowID),
                  kResultOk);
        frame_.pump(std::chrono::milliseconds(500));
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, parent_, &root, &parent, &children, &count);
        ASSERT_EQ(count, 1u) << "the editor's window";
        child_ = children[0];
        XFree(children);
    }

    // The pixels of `window` (default: the editor's).
    PixelImage windowPixels(Window window = 0) {
        if (!window) window = child_;
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        XSync(display_, False);
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        PixelImage pixels(attributes.width, attributes.height);
        for (int y = 0; image && y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels.Row(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        EXPECT_NE(image, nullptr);
        if (image) XDestroyImage(image);
        return pixels;
    }

    // The middle of `r`, in the editor's window, on the screen.
    std::pair<int, int> onScreen(const IRECT& r) {
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display_, child_, DefaultRootWindow(display_),
                              static_cast<int>((r.L + r.R) / 2), static_cast<int>((r.T + r.B) / 2), &x, &y,
                              &child);
        return {x, y};
    }

    void click(int x, int y, unsigned button = Button1) {
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = display_;
            event.xbutton.window = child_;
            event.xbutton.root = DefaultRootWindow(display_);
            event.xbutton.time = type == ButtonPress ? 1000 : 1050;
            event.xbutton.x = x, event.xbutton.y = y;
            event.xbutton.button = button;
            event.xbutton.state = type == ButtonPress ? 0 : (button == Button3 ? Button3Mask : Button1Mask);
            event.xbutton.same_screen = True;
            XSendEvent(display_, child_, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XFlush(display_);
        frame_.pump(std::chrono::milliseconds(300));
    }

    // Presses slot 0's note key; true if the press came back while a chooser that answers after a second
    // is still open.
    bool pressNoteKeyWithoutWaiting() {
        IRECT noteC;
        compositorPicture([&](IGraphics& ui) { noteC = ui.GetControlWithTag(1)->GetRECT(); });
        const auto pressed = std::chrono::steady_clock::now();
        click(static_cast<int>((noteC.L + noteC.R) / 2), static_cast<int>((noteC.T + noteC.B) / 2));
        return std::chrono::steady_clock::now() - pressed < std::chrono::milliseconds(900);
    }

    std::vector<uint8_t> savedState() {
        EXPECT_TRUE(host::testing::waitForLoads(*instance_));
        std::vector<uint8_t> saved;
        EXPECT_TRUE(instance_->saveState(saved));
        return saved;
    }

    // Runs the host's run loop, and hands what comes on our own connection to `onEvent`, until `done`
    // (false after five seconds without it).
    bool pumpUntil(const std::function<bool()>& done, const std::function<void(XEvent&)>& onEvent = {}) {
        const auto drain = [&] {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (onEvent) onEvent(event);
            }
        };
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            frame_.pump(std::chrono::milliseconds(20), ConnectionNumber(display_), drain);
            drain();
        }
        return true;
    }

    Display* display_ = nullptr;
    Window parent_ = 0, child_ = 0;
    host::ComPtr<host::RunLoopFrame> frameObject_ =
        host::ComPtr<host::RunLoopFrame>::adopt(new host::RunLoopFrame);
    host::RunLoopFrame& frame_ = *frameObject_.get();
    std::unique_ptr<PluginInstance> instance_;
    IPlugView* view_ = nullptr;
};

} // namespace editor_x11
