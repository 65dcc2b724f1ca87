// The CLAP module's editor embedded in a window of ours (Win32, under Wine): at the editor's size, at the
// host's scale once the host makes room for it, unchanged when the host refuses, and gone with no window
// left behind once the host destroys it.
#include "clap_test_host.h"
#include "testing/PluginTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

using namespace claptest;

namespace {

const ClapModule& clapModule() {
    static const ClapModule module(host::testing::programFolder() + TESSIVAR_CLAP_MODULE_FILE);
    return module;
}

// The client size of the first child of `parent`, {0, 0} without one.
std::pair<uint32_t, uint32_t> childSize(HWND parent) {
    HWND child = GetWindow(parent, GW_CHILD);
    RECT r{};
    if (!child || !GetClientRect(child, &r)) return {0, 0};
    return {static_cast<uint32_t>(r.right - r.left), static_cast<uint32_t>(r.bottom - r.top)};
}

} // namespace

TEST(ClapEditorWin, EmbeddedAtItsSizeAtTheHostsScaleAndGoneWhenDestroyed) {
    HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 2200, 900,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent);
    {
        TestHost host;
        Instance instance(host, clapModule(), "com.kadrun.tessivar");
        ASSERT_TRUE(instance.plugin);
        const auto* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
        ASSERT_TRUE(gui);
        EXPECT_TRUE(gui->isApiSupported(instance.plugin, clap::kWindowApiWin32, false));
        EXPECT_FALSE(gui->isApiSupported(instance.plugin, clap::kWindowApiWin32, true));
        EXPECT_FALSE(gui->isApiSupported(instance.plugin, clap::kWindowApiX11, false));

        ASSERT_TRUE(gui->create(instance.plugin, clap::kWindowApiWin32, false));
        ASSERT_TRUE(gui->setScale(instance.plugin, 1.0));
        uint32_t width = 0, height = 0;
        ASSERT_TRUE(gui->getSize(instance.plugin, &width, &height));
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(1024u, 384u));
        clap::Window window{};
        window.api = clap::kWindowApiWin32;
        window.win32 = parent;
        ASSERT_TRUE(gui->setParent(instance.plugin, &window));
        EXPECT_TRUE(gui->show(instance.plugin));
        EXPECT_EQ(childSize(parent), std::make_pair(1024u, 384u));

        ASSERT_TRUE(gui->setScale(instance.plugin, 2.0));
        ASSERT_FALSE(host.resizeRequests.empty());
        EXPECT_EQ(host.resizeRequests.back(), std::make_pair(2048u, 768u));
        EXPECT_EQ(childSize(parent), std::make_pair(2048u, 768u));

        host.grantResizes = false;
        ASSERT_TRUE(gui->setScale(instance.plugin, 1.5));
        ASSERT_TRUE(gui->getSize(instance.plugin, &width, &height));
        EXPECT_EQ(std::make_pair(width, height), std::make_pair(2048u, 768u));
        EXPECT_EQ(childSize(parent), std::make_pair(2048u, 768u));

        gui->destroy(instance.plugin);
        EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }
    DestroyWindow(parent);
}
