// The X11 editor closed by its host from inside the editor's own calls to it, under AddressSanitizer:
// the host's context menu, beginEdit, performEdit, setDirty (a click that steps a slot, a drop) and
// resizeView remove the view, and release it, before they return. Nothing of the editor may be used
// after that. In-process, on the real plug-in with the X11 context over the source tree's resources, in
// a virtual X server (xvfb-run).
#include "editor/EditorLayout.h"
#include "editor/ParamIndices.h"
#include "editor/SlotPanels.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphicsX11.h"
#include "framework/vst3/GraphicsPlugView.h"
#include "plugin/Tessivar.h"
#include "posix/RunLoopFrame.h"
#include "testing/PluginTestSupport.h"
#include "vst3/ContextMenu.h"
#include "vst3/EditController.h"

#include <gtest/gtest.h>

// Xlib's names (None, Bool, ...) last: they are macros.
#include "xdnd_drag_source.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

using namespace vst3;

namespace {

// The X11 context over the files of the source tree, as the module has them built in.
class SourceTreeX11 final : public IGraphicsX11 {
  public:
    explicit SourceTreeX11(::IPluginBase& plugin)
        : IGraphicsX11(plugin, kEditorWidth, kEditorHeight, kEditorFPS, kEditorInitialScale, nullptr,
                       "Roboto-Regular") {}

  protected:
    bool LoadResourceData(const std::string& fileName, const char*, std::vector<uint8_t>& out) override {
        std::ifstream in(fileName == "Roboto-Regular.ttf"
                             ? std::string(TESSIVAR_FONT_FILE)
                             : std::string(TESSIVAR_RESOURCE_DIR) + "/" + fileName,
                         std::ios::binary);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return in.good() || !out.empty();
    }
};

// The host's side: its component handler and context menu, and what it does in them (`closeIn`).
class HostHandler final : public IComponentHandler, public IComponentHandler2, public IComponentHandler3 {
  public:
    std::string closeIn; // "begin", "perform", "dirty", "menu"
    std::function<void()> close;
    int openEdits = 0;              // begun and not ended
    std::map<ParamID, double> sent; // each parameter's last value performed

    void Maybe(const char* where) {
        if (closeIn == where && close) close();
    }

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
        if (!obj) return kInvalidArgument;
        return handOut(
            *this, interfaceOf<IComponentHandler, IComponentHandler2, IComponentHandler3>(this, iid), obj);
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    tresult PLUGIN_API beginEdit(ParamID) override { return ++openEdits, Maybe("begin"), kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override {
        return sent[id] = value, Maybe("perform"), kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override { return --openEdits, kResultOk; }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }
    tresult PLUGIN_API setDirty(TBool) override { return Maybe("dirty"), kResultOk; }
    tresult PLUGIN_API requestOpenEditor(FIDString) override { return kNotImplemented; }
    tresult PLUGIN_API startGroupEdit() override { return kNotImplemented; }
    tresult PLUGIN_API finishGroupEdit() override { return kNotImplemented; }
    IContextMenu* PLUGIN_API createContextMenu(IPlugView*, const ParamID*) override {
        return new Menu(*this);
    }

  private:
    class Menu final : public IContextMenu {
      public:
        explicit Menu(HostHandler& host) : mHost(host) {}
        tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override {
            return obj ? handOut(*this, interfaceOf<IContextMenu>(this, iid), obj) : kInvalidArgument;
        }
        uint32 PLUGIN_API addRef() override { return mReferences.add(); }
        uint32 PLUGIN_API release() override {
            return mReferences.release([this] { delete this; });
        }
        int32 PLUGIN_API getItemCount() override { return 0; }
        tresult PLUGIN_API getItem(int32, Item&, IContextMenuTarget**) override { return kInvalidArgument; }
        tresult PLUGIN_API addItem(const Item&, IContextMenuTarget*) override { return kResultOk; }
        tresult PLUGIN_API removeItem(const Item&, IContextMenuTarget*) override { return kResultOk; }
        // The user picks nothing, and the host closes the editor.
        tresult PLUGIN_API popup(UCoord, UCoord) override { return mHost.Maybe("menu"), kResultOk; }

      private:
        ~Menu() = default;
        ReferenceCount mReferences;
        HostHandler& mHost;
    };
};

class EditorX11Close : public ::testing::Test {
  protected:
    void SetUp() override {
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "no X display (the test runs under xvfb-run)";
        parent_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1400, 600, 0, 0, 0);
        XMapWindow(display_, parent_);
        XSync(display_, False);
        plugin_->mMakeGraphicsFunc = [p = plugin_] { return new SourceTreeX11(*p); };
        plugin_->setComponentHandler(&host_);
        for (const char* name : {"a.wav", "b.wav", "c.wav"})
            ASSERT_TRUE(
                host::testing::writeTestSample(folder_.file(name), host::testing::makeTestSample(1, 100)));
        plugin_->setSlotPath(0, platform::fromUtf8(folder_.file("a.wav")));
        host_.close = [this] { closeView(); };
    }
    void TearDown() override {
        closeView();
        plugin_->setComponentHandler(nullptr);
        plugin_->waitForLoads(std::chrono::seconds(10));
        plugin_->release();
        frame_->release();
        XDestroyWindow(display_, parent_);
        XCloseDisplay(display_);
    }

    void open() {
        // Natively the plug-in makes no view of its own: the one the module makes.
        view_ = new GraphicsPlugView(*plugin_);
        ASSERT_EQ(view_->setFrame(frame_), kResultOk);
        ASSERT_EQ(view_->attached(reinterpret_cast<void*>(static_cast<uintptr_t>(parent_)),
                                  kPlatformTypeX11EmbedWindowID),
                  kResultOk);
        frame_->pump(std::chrono::milliseconds(200));
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display_, parent_, &root, &parent, &children, &count);
        ASSERT_EQ(count, 1u);
        child_ = children[0];
        XFree(children);
    }
    // As a host does: removed, then let go.
    void closeView() {
        if (!view_) return;
        view_->removed();
        view_->release();
        view_ = nullptr;
    }

    IRECT controlRect(int tag) { return GetUI(*plugin_)->GetControlWithTag(tag)->GetRECT(); }

    // Presses (and releases, moving it by `dragBy`, unless `release` is false) a mouse `button` at the
    // middle of `r`.
    void mouse(const IRECT& r, unsigned button, int dragBy = 0, bool release = true) {
        const int x = static_cast<int>((r.L + r.R) / 2), y = static_cast<int>((r.T + r.B) / 2);
        const auto send = [&](int type, long mask, int atX, int atY, unsigned state) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.window = child_;
            event.xbutton.root = DefaultRootWindow(display_);
            event.xbutton.time = 1000;
            event.xbutton.x = atX, event.xbutton.y = atY;
            event.xbutton.button = button;
            event.xbutton.state = state;
            event.xbutton.same_screen = True;
            XSendEvent(display_, child_, False, mask, &event);
        };
        send(ButtonPress, ButtonPressMask, x, y, 0);
        if (dragBy) {
            XEvent motion{};
            motion.xmotion.type = MotionNotify;
            motion.xmotion.window = child_;
            motion.xmotion.root = DefaultRootWindow(display_);
            motion.xmotion.x = x + dragBy, motion.xmotion.y = y + dragBy;
            motion.xmotion.state = Button1Mask;
            motion.xmotion.same_screen = True;
            XSendEvent(display_, child_, False, PointerMotionMask, &motion);
        }
        if (release)
            send(ButtonRelease, ButtonReleaseMask, x + dragBy, y + dragBy,
                 button == 1 ? Button1Mask : Button3Mask);
        XFlush(display_);
    }

    // Runs the host's run loop (and the drag source's side on `onEvent`) until the view is gone, then a
    // little longer: whatever the editor had still queued runs.
    bool pumpUntilClosed(const std::function<void(XEvent&)>& onEvent = {}) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        const auto drain = [&] {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                if (onEvent) onEvent(event);
            }
        };
        while (view_ && std::chrono::steady_clock::now() < until)
            frame_->pump(std::chrono::milliseconds(20), ConnectionNumber(display_), drain);
        frame_->pump(std::chrono::milliseconds(100));
        return !view_;
    }

    Display* display_ = nullptr;
    Window parent_ = 0, child_ = 0;
    Tessivar* plugin_ = new Tessivar(InstanceInfo{});
    HostHandler host_;
    IPlugView* view_ = nullptr;
    host::RunLoopFrame* frame_ = new host::RunLoopFrame([this](int, int) {
        // The host refuses and closes the editor (it releases the view once resizeView returns).
        if (host_.closeIn == "resize" && view_) view_->removed();
    });
    host::testing::TemporaryFolder folder_;
};

// Slot 0's next arrow (a bounce button with a parameter) pressed and released with the left button, or
// the right one (the host's menu for its parameter).
TEST_F(EditorX11Close, TheHostClosesTheEditorFromInsideItsMenuOrAnEditOrItsDirtyMark) {
    const struct {
        const char* closeIn;
        unsigned button;
    } cases[] = {{"menu", 3}, {"begin", 1}, {"perform", 1}, {"dirty", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeIn);
        host_.closeIn = c.closeIn;
        ASSERT_NO_FATAL_FAILURE(open());
        mouse(controlRect(25), c.button);
        EXPECT_TRUE(pumpUntilClosed());
        EXPECT_EQ(frame_->eventHandlers(), 0u);
        EXPECT_EQ(frame_->timers(), 0u);
    }
}

// A bounce button's press cut off by the close, from inside the host's beginEdit or performEdit or by the
// host between press and release: the button reports its rest value within the host's edit, which ends,
// its command runs once (the next arrow steps a.wav to b.wav, not to c.wav; the folder button's chooser
// never opens), and the next editor shows it at rest.
TEST_F(EditorX11Close, AButtonPressCutOffByTheCloseEndsAtRestAndActsOnce) {
    int chooserOpenings = 0;
    plugin_->mChooseSampleFile = [&](IGraphics*, const WideString&, SampleFileChosen) { ++chooserOpenings; };
    const struct {
        const char* closeIn; // "": the host closes the editor after the press
        int button;
        const char* heard;
    } cases[] = {{"begin", kFirstNextButton, "b.wav"},
                 {"perform", kFirstNextButton, "b.wav"},
                 {"", kFirstNextButton, "b.wav"},
                 {"begin", kFirstFolderButton, "a.wav"},
                 {"", kFirstFolderButton, "a.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.closeIn) + " " + std::to_string(c.button));
        host_.closeIn = "";
        plugin_->setSlotPath(0, platform::fromUtf8(folder_.file("a.wav")));
        ASSERT_TRUE(plugin_->waitForLoads(std::chrono::seconds(10)));
        host_.closeIn = c.closeIn;
        host_.sent.clear();
        ASSERT_NO_FATAL_FAILURE(open());
        mouse(controlRect(c.button), 1, 0, false);
        if (*c.closeIn) {
            EXPECT_TRUE(pumpUntilClosed());
        } else {
            frame_->pump(std::chrono::milliseconds(200));
            closeView();
        }
        EXPECT_EQ(host_.openEdits, 0);
        EXPECT_EQ(host_.sent[static_cast<ParamID>(c.button)], 0.0);
        EXPECT_EQ(plugin_->GetParam(c.button)->Value(), 0.0);
        ASSERT_TRUE(plugin_->waitForLoads(std::chrono::seconds(10)));
        EXPECT_EQ(plugin_->noteSlot(0).path(), platform::fromUtf8(folder_.file(c.heard)));

        host_.closeIn = "";
        ASSERT_NO_FATAL_FAILURE(open());
        EXPECT_EQ(GetUI(*plugin_)->GetControlWithTag(c.button)->GetValue(), 0.0);
        closeView();
    }
    EXPECT_EQ(chooserOpenings, 0);
}

// The corner resizer dragged: the host closes the editor when asked for the new size.
TEST_F(EditorX11Close, TheHostClosesTheEditorWhenAskedToResizeIt) {
    host_.closeIn = "resize";
    ASSERT_NO_FATAL_FAILURE(open());
    const IRECT corner = GetUI(*plugin_)->GetCornerResizer()->GetRECT();
    mouse(corner, 1, 40);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (frame_->eventHandlers() > 0 && std::chrono::steady_clock::now() < until)
        frame_->pump(std::chrono::milliseconds(20));
    frame_->pump(std::chrono::milliseconds(100));
    EXPECT_EQ(frame_->eventHandlers(), 0u);
    closeView();
}

// Three files dropped on slot 0: the host closes the editor when the drop marks the project modified for
// the first of them; the drop goes on over the others.
TEST_F(EditorX11Close, TheHostClosesTheEditorFromInsideADrop) {
    ASSERT_NO_FATAL_FAILURE(open());
    xdnd::DragSource source(display_);
    for (const char* name : {"b.wav", "a.wav", "b.wav"})
        source.list += xdnd::fileUri(folder_.file(name)) + "\r\n";
    source.own();
    const IRECT panel = SlotPanels::PanelRect(0);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, child_, DefaultRootWindow(display_),
                          static_cast<int>((panel.L + panel.R) / 2),
                          static_cast<int>((panel.T + panel.B) / 2), &rootX, &rootY, &child);
    source.enterAt(child_, rootX, rootY, 1000);
    const auto handle = [&](XEvent& event) { source.handle(event); };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source.status.empty() && std::chrono::steady_clock::now() < until) {
        frame_->pump(std::chrono::milliseconds(20), ConnectionNumber(display_), [&] {
            while (XPending(display_) > 0) {
                XEvent event;
                XNextEvent(display_, &event);
                handle(event);
            }
        });
    }
    ASSERT_FALSE(source.status.empty());
    host_.closeIn = "dirty";
    source.send(child_, "XdndDrop", 0, 1000, 0, 0);
    EXPECT_TRUE(pumpUntilClosed(handle));
    EXPECT_EQ(frame_->eventHandlers(), 0u);
    const char* expected[] = {"b.wav", "a.wav", "b.wav"};
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(plugin_->noteSlot(slot).path(), platform::fromUtf8(folder_.file(expected[slot]))) << slot;
}

} // namespace
