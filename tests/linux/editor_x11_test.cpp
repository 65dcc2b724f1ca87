// The editor of the real module in an X11 window (run under Xvfb), as a Linux host shows it: attached to a
// window of ours with a frame that lends its run loop. It draws what the compositor draws for a fresh
// instance, and a click on an arrow steps the slot.
#include "editor/EditorLayout.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "module_tests.h"
#include "plugin/Tessivar.h"
#include "vst3/ComObject.h"
#include "vst3/PlugView.h"
#include "vst3/RunLoop.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

using namespace moduletests;

namespace {

using Clock = std::chrono::steady_clock;

// The host's side: a frame that answers for IRunLoop and runs its handlers when asked to pump.
class RunLoopFrame final : public IPlugFrame, public IRunLoop {
  public:
    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        return handOut(*this, interfaceOf<IPlugFrame, IRunLoop>(this, iid), obj);
    }
    uint32 PLUGIN_API addRef() override { return 2; } // lives on the test's stack
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override {
        resizes.push_back(*size);
        return view->onSize(size);
    }
    tresult PLUGIN_API registerEventHandler(IEventHandler* handler, FileDescriptor fd) override {
        handler->addRef();
        events.push_back({handler, fd});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterEventHandler(IEventHandler* handler) override {
        for (auto e = events.begin(); e != events.end(); ++e)
            if (e->handler == handler) {
                handler->release();
                events.erase(e);
                return kResultOk;
            }
        return kInvalidArgument;
    }
    tresult PLUGIN_API registerTimer(ITimerHandler* handler, TimerInterval ms) override {
        handler->addRef();
        timers.push_back({handler, std::chrono::milliseconds(ms), Clock::now()});
        return kResultOk;
    }
    tresult PLUGIN_API unregisterTimer(ITimerHandler* handler) override {
        for (auto t = timers.begin(); t != timers.end(); ++t)
            if (t->handler == handler) {
                handler->release();
                timers.erase(t);
                return kResultOk;
            }
        return kInvalidArgument;
    }

    // Runs what is due, as a host's loop does, for `duration`.
    void pump(std::chrono::milliseconds duration) {
        const Clock::time_point end = Clock::now() + duration;
        while (Clock::now() < end) {
            std::vector<pollfd> fds;
            for (const Event& e : events)
                fds.push_back({e.fd, POLLIN, 0});
            poll(fds.data(), fds.size(), 5);
            for (size_t i = 0; i < fds.size() && i < events.size(); ++i)
                if (fds[i].revents & POLLIN) events[i].handler->onFDIsSet(events[i].fd);
            const Clock::time_point now = Clock::now();
            for (size_t i = 0; i < timers.size(); ++i)
                if (now >= timers[i].due) {
                    timers[i].due = now + timers[i].interval;
                    timers[i].handler->onTimer();
                }
        }
    }

    struct Event {
        IEventHandler* handler;
        FileDescriptor fd;
    };
    struct Timer {
        ITimerHandler* handler;
        std::chrono::milliseconds interval;
        Clock::time_point due;
    };
    std::vector<Event> events;
    std::vector<Timer> timers;
    std::vector<ViewRect> resizes;
};

// The editor of a fresh plug-in as the compositor draws it, with the module's own layout.
PixelImage compositorPicture(std::function<void(IGraphics&)> inspect) {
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
            XDestroyWindow(display_, parent_);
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

    PixelImage windowPixels() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, child_, &attributes);
        XSync(display_, False);
        XImage* image = XGetImage(display_, child_, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        PixelImage pixels(attributes.width, attributes.height);
        for (int y = 0; image && y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels.Row(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        EXPECT_NE(image, nullptr);
        if (image) XDestroyImage(image);
        return pixels;
    }

    void click(int x, int y) {
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = display_;
            event.xbutton.window = child_;
            event.xbutton.root = DefaultRootWindow(display_);
            event.xbutton.time = type == ButtonPress ? 1000 : 1050;
            event.xbutton.x = x, event.xbutton.y = y;
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
            event.xbutton.same_screen = True;
            XSendEvent(display_, child_, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XFlush(display_);
        frame_.pump(std::chrono::milliseconds(300));
    }

    Display* display_ = nullptr;
    Window parent_ = 0, child_ = 0;
    RunLoopFrame frame_;
    std::unique_ptr<PluginInstance> instance_;
    IPlugView* view_ = nullptr;
};

TEST_F(EditorX11, ShowsWhatTheCompositorDrawsAndAClickOnAnArrowStepsTheSlot) {
    IRECT nextC;
    const PixelImage expected =
        compositorPicture([&](IGraphics& ui) { nextC = ui.GetControlWithTag(25)->GetRECT(); });
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_FALSE(frame_.events.empty());
    EXPECT_FALSE(frame_.timers.empty());

    const PixelImage shown = windowPixels();
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    int differing = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
            if (shown.Row(y)[x] != (expected.Row(y)[x] & 0xFFFFFF)) ++differing;
    EXPECT_EQ(differing, 0) << std::hex << shown.Row(100)[100] << " " << expected.Row(100)[100];

    // Slot 0 holds the first of two files; its next arrow steps to the second.
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    click(static_cast<int>((nextC.L + nextC.R) / 2), static_cast<int>((nextC.T + nextC.B) / 2));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{0, folder.file("b.wav")}}));

    // Closed: nothing of it is left with the host's run loop.
    view_->removed();
    EXPECT_TRUE(frame_.events.empty());
    EXPECT_TRUE(frame_.timers.empty());
    view_->release();
    view_ = nullptr;
}

} // namespace
