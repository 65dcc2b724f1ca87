// The CLAP module's editor embedded in an X window of ours (run under Xvfb): it runs on the host's main
// loop (clap.posix-fd-support for its X connection, clap.timer-support for its frames), takes the host's
// scale by asking the host for room, and leaves nothing registered once the host destroys it. A host
// without both extensions cannot open it. A right press on a panel pops the host's context menu up.
#include "clap_test_host.h"
#include "editor/SlotPanels.h"
#include "testing/PluginTestSupport.h"

#include <X11/Xlib.h>

#include <gtest/gtest.h>

using namespace claptest;

namespace {

constexpr char kId[] = "com.kadrun.tessivar";

const ClapModule& clapModule() {
    static const ClapModule module(host::testing::programFolder() + TESSIVAR_CLAP_MODULE_FILE);
    return module;
}

// The size of the one child of `parent`, {0, 0} without one.
std::pair<unsigned, unsigned> childSize(Display* display, Window parent) {
    Window root = 0, parentOut = 0, *children = nullptr;
    unsigned count = 0;
    std::pair<unsigned, unsigned> size{0, 0};
    if (XQueryTree(display, parent, &root, &parentOut, &children, &count) && count == 1) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[0], &attributes))
            size = {static_cast<unsigned>(attributes.width), static_cast<unsigned>(attributes.height)};
    }
    if (children) XFree(children);
    return size;
}

// The instance's editor open at scale 1 in a window of ours, on the host's loop.
class OpenEditor {
  public:
    OpenEditor(Display* display, TestHost& host, Instance& instance)
        : mDisplay(display), mHost(host), mInstance(instance),
          mGui(instance.extension<clap::PluginGui>(clap::kExtGui)),
          mTimers(instance.extension<clap::PluginTimerSupport>(clap::kExtTimerSupport)),
          mFds(instance.extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport)) {
        mParent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1100, 400, 0, 0, 0);
        XMapWindow(display, mParent);
        XSync(display, False);
        clap::Window window{};
        window.api = clap::kWindowApiX11;
        window.x11 = mParent;
        mOpen = mGui && mTimers && mFds && mGui->create(instance.plugin, clap::kWindowApiX11, false) &&
                mGui->setScale(instance.plugin, 1.0) && mGui->setParent(instance.plugin, &window) &&
                mGui->show(instance.plugin);
        for (int turn = 0; mOpen && turn < 200 && childSize(display, mParent) != std::make_pair(1024u, 384u);
             ++turn)
            pump();
    }
    ~OpenEditor() {
        if (mGui) mGui->destroy(mInstance.plugin);
        XDestroyWindow(mDisplay, mParent);
        XSync(mDisplay, False);
    }
    OpenEditor(const OpenEditor&) = delete;
    OpenEditor& operator=(const OpenEditor&) = delete;

    bool isOpen() const { return mOpen && childSize(mDisplay, mParent) == std::make_pair(1024u, 384u); }

    // A press and release of the right button at (x, y) of the editor's window, and the host's loop
    // until the host sees a popup or a while has passed.
    void rightClick(int x, int y) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(mDisplay, mParent, &root, &parent, &children, &count) || count != 1) return;
        const Window editor = children[0];
        XFree(children);
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = mDisplay;
            event.xbutton.window = editor;
            event.xbutton.root = root;
            event.xbutton.x = x, event.xbutton.y = y;
            event.xbutton.button = Button3;
            event.xbutton.state = type == ButtonPress ? 0 : Button3Mask;
            event.xbutton.same_screen = True;
            XSendEvent(mDisplay, editor, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XSync(mDisplay, False);
        const size_t before = mHost.menuPopups.size();
        for (int turn = 0; turn < 50 && mHost.menuPopups.size() == before; ++turn)
            pump();
    }

  private:
    void pump() {
        for (const auto& [fd, flags] : std::map<int, uint32_t>(mHost.fds))
            mFds->onFd(mInstance.plugin, fd, clap::kPosixFdRead);
        for (const auto& [id, period] : std::map<clap::Id, uint32_t>(mHost.timers))
            mTimers->onTimer(mInstance.plugin, id);
        XSync(mDisplay, False);
    }

    Display* mDisplay;
    TestHost& mHost;
    Instance& mInstance;
    const clap::PluginGui* mGui;
    const clap::PluginTimerSupport* mTimers;
    const clap::PluginPosixFdSupport* mFds;
    Window mParent = 0;
    bool mOpen = false;
};

} // namespace

TEST(ClapEditorX11, RunsOnTheHostsLoopAtTheHostsScaleAndLeavesNothingBehind) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display) << "no X display";
    const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 2100, 800, 0, 0, 0);
    XMapWindow(display, parent);
    XSync(display, False);
    {
        TestHost host;
        Instance instance(host, clapModule(), kId);
        ASSERT_TRUE(instance.plugin);
        const auto* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
        ASSERT_TRUE(gui);
        EXPECT_TRUE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, false));
        EXPECT_FALSE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, true));
        EXPECT_FALSE(gui->isApiSupported(instance.plugin, clap::kWindowApiWin32, false));
        const char* api = nullptr;
        bool floating = true;
        ASSERT_TRUE(gui->getPreferredApi(instance.plugin, &api, &floating));
        EXPECT_STREQ(api, clap::kWindowApiX11);
        EXPECT_FALSE(floating);
        const size_t timersBefore = host.timers.size(); // the key names' own

        ASSERT_TRUE(gui->create(instance.plugin, clap::kWindowApiX11, false));
        EXPECT_FALSE(gui->canResize(instance.plugin));
        ASSERT_TRUE(gui->setScale(instance.plugin, 1.0));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->getSize(instance.plugin, &width, &height));
        EXPECT_EQ(width, 1024u);
        EXPECT_EQ(height, 384u);
        clap::Window window{};
        window.api = clap::kWindowApiX11;
        window.x11 = parent;
        ASSERT_TRUE(gui->setParent(instance.plugin, &window));
        EXPECT_TRUE(gui->show(instance.plugin));
        EXPECT_EQ(host.fds.size(), 1u);
        EXPECT_EQ(host.timers.size(), timersBefore + 1);

        const auto * const timerSupport = instance.extension<clap::PluginTimerSupport>(clap::kExtTimerSupport);
        const auto * const fdSupport = instance.extension<clap::PluginPosixFdSupport>(clap::kExtPosixFdSupport);
        ASSERT_TRUE(timerSupport && fdSupport);
        // The host's loop: every timer and readable descriptor, until the window shows its size.
        const auto runLoop = [&](std::pair<unsigned, unsigned> until) {
            for (int turn = 0; turn < 200 && childSize(display, parent) != until; ++turn) {
                for (const auto& [fd, flags] : std::map<int, uint32_t>(host.fds))
                    fdSupport->onFd(instance.plugin, fd, clap::kPosixFdRead);
                for (const auto& [id, period] : std::map<clap::Id, uint32_t>(host.timers))
                    timerSupport->onTimer(instance.plugin, id);
                XSync(display, False);
            }
            return childSize(display, parent);
        };
        EXPECT_EQ(runLoop({1024, 384}), std::make_pair(1024u, 384u));

        // The host's scale: the editor asks for the room first.
        ASSERT_TRUE(gui->setScale(instance.plugin, 2.0));
        ASSERT_FALSE(host.resizeRequests.empty());
        EXPECT_EQ(host.resizeRequests.back(), std::make_pair(2048u, 768u));
        ASSERT_TRUE(gui->getSize(instance.plugin, &width, &height));
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(2048u, 768u));
        EXPECT_TRUE(gui->setSize(instance.plugin, 2048, 768));
        EXPECT_FALSE(gui->setSize(instance.plugin, 1000, 700));
        EXPECT_EQ(runLoop({2048, 768}), std::make_pair(2048u, 768u));

        // A refused size changes nothing.
        host.grantResizes = false;
        ASSERT_TRUE(gui->setScale(instance.plugin, 1.5));
        ASSERT_TRUE(gui->getSize(instance.plugin, &width, &height));
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(2048u, 768u));

        gui->destroy(instance.plugin);
        XSync(display, False);
        EXPECT_TRUE(host.fds.empty());
        EXPECT_EQ(host.timers.size(), timersBefore);
        EXPECT_EQ(childSize(display, parent), std::make_pair(0u, 0u));
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }
    XDestroyWindow(display, parent);
    XCloseDisplay(display);
}

TEST(ClapEditorX11, AHostWithoutFdOrTimerSupportGetsNoEditor) {
    for (const char* missing : {clap::kExtPosixFdSupport, clap::kExtTimerSupport}) {
        SCOPED_TRACE(missing);
        TestHost host;
        host.missing.insert(missing);
        Instance instance(host, clapModule(), kId);
        ASSERT_TRUE(instance.plugin);
        const auto* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
        ASSERT_TRUE(gui);
        // Scanners ask without offering the extensions: the answer is the plug-in's.
        EXPECT_TRUE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, false));
        EXPECT_FALSE(gui->create(instance.plugin, clap::kWindowApiX11, false));
    }
}

// A right press on a panel pops the host's menu up at the click, for the editor as a whole, and the
// plug-in's items in it are the slot's, by what the slot holds; a pick after the popup returned (as from a
// host whose menu runs later) acts on the slot, and only a pick of one of them does anything.
TEST(ClapEditorX11, ARightPressOnAPanelPopsUpTheHostsMenuWithTheSlotsItems) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display) << "no X display";
    host::testing::TemporaryFolder folder;
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("a.wav"), host::testing::makeTestSample(1, 100)));
    {
        TestHost host;
        Instance instance(host, clapModule(), kId);
        ASSERT_TRUE(instance.plugin);
        ASSERT_TRUE(instance.load(
            host::testing::stateWithSlots({{0, folder.file("a.wav")}, {1, folder.file("gone.wav")}})));
        ASSERT_TRUE(instance.activate()); // waits for the files
        OpenEditor editor(display, host, instance);
        ASSERT_TRUE(editor.isOpen());

        constexpr clap::ContextMenuTarget kGlobal{clap::kContextMenuTargetGlobal, 0};
        using Entries = std::vector<Instance::MenuEntry>;
        const struct {
            int slot;
            Entries entries;
        } cases[] = {
            {1, {{"Locate File\u2026", true, 0}, {"Show in Folder", true, 1}, {"Clear Slot", true, 2}}},
            {2, {}},
            {0, {{"Show in Folder", true, 0}, {"Clear Slot", true, 1}}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.slot);
            const IRECT r = SlotPanels::PanelRect(c.slot);
            const int x = static_cast<int>(r.L) + 10, y = static_cast<int>(r.T) + 20;
            const size_t before = host.menuPopups.size();
            editor.rightClick(x, y);
            ASSERT_EQ(host.menuPopups.size(), before + 1);
            const TestHost::MenuPopup& popup = host.menuPopups.back();
            EXPECT_EQ(popup.target.kind, clap::kContextMenuTargetGlobal);
            EXPECT_EQ(std::make_pair(popup.x, popup.y), std::make_pair(x, y));
            EXPECT_EQ(instance.menuEntries(kGlobal), c.entries);
        }

        // Slot 0's items, the last popped up: none for a parameter, and only their own ids act.
        EXPECT_EQ(instance.menuEntries({clap::kContextMenuTargetParam, 0}), Entries{});
        EXPECT_EQ(instance.menuEntries(kGlobal), Entries{}) << "the host's own menu later holds none of ours";
        const std::vector<uint8_t> before = instance.save();
        EXPECT_FALSE(instance.performMenu(kGlobal, 2));
        EXPECT_FALSE(instance.performMenu(kGlobal, clap::kInvalidId));
        EXPECT_FALSE(instance.performMenu({clap::kContextMenuTargetParam, 0}, 1));
        EXPECT_EQ(instance.save(), before);

        const int dirty = host.dirtyMarks;
        EXPECT_TRUE(instance.performMenu(kGlobal, 1)); // Clear Slot
        EXPECT_EQ(host.dirtyMarks, dirty + 1);
        EXPECT_EQ(instance.save(), host::testing::stateWithSlots({{1, folder.file("gone.wav")}}));
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }
    XCloseDisplay(display);
}

// A host without the menu (under either id), or whose menu cannot pop up, is asked for no popup; a host
// that knows the menu only by its draft id gets one.
TEST(ClapEditorX11, ARightPressAsksOnlyAHostThatCanPopUpItsMenu) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_TRUE(display) << "no X display";
    const struct {
        const char* what;
        std::set<std::string> missing;
        bool canPopup;
        size_t popups;
    } cases[] = {
        {"the draft id only", {clap::kExtContextMenu}, true, 1},
        {"no menu", {clap::kExtContextMenu, clap::kExtContextMenuDraft}, true, 0},
        {"cannot pop up", {}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        host.missing = c.missing;
        host.canPopup = c.canPopup;
        Instance instance(host, clapModule(), kId);
        ASSERT_TRUE(instance.plugin);
        OpenEditor editor(display, host, instance);
        ASSERT_TRUE(editor.isOpen());
        const IRECT r = SlotPanels::PanelRect(0);
        editor.rightClick(static_cast<int>(r.L) + 10, static_cast<int>(r.T) + 20);
        EXPECT_EQ(host.menuPopups.size(), c.popups);
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }
    XCloseDisplay(display);
}
