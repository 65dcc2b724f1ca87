// The CLAP module's editor embedded in an X window of ours (run under Xvfb): it runs on the host's main
// loop (clap.posix-fd-support for its X connection, clap.timer-support for its frames), takes the host's
// scale by asking the host for room, and leaves nothing registered once the host destroys it. A host
// without both extensions cannot open it.
#include "clap_test_host.h"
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
