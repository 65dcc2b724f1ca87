// The CLAP module's editor embedded in a window of ours (Win32, under Wine): at the editor's size, at the
// host's scale once the host makes room for it, unchanged when the host refuses, and gone with no window
// left behind once the host destroys it. A right press on a panel pops the host's context menu up.
#include "clap_test_host.h"
#include "editor/SlotPanels.h"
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

// A right press on a loaded slot's panel pops the host's menu up at the click in the editor's window, with
// the slot's items; a pick after the popup returned clears the slot, and the state saves it empty.
TEST(ClapEditorWin, ARightPressOnAPanelPopsUpTheHostsMenuAndClearSlotEmptiesIt) {
    host::testing::TemporaryFolder folder;
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("a.wav"), host::testing::makeTestSample(1, 100)));
    HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1100,
                                  400, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent);
    {
        TestHost host;
        Instance instance(host, clapModule(), "com.kadrun.tessivar");
        ASSERT_TRUE(instance.plugin);
        ASSERT_TRUE(instance.load(host::testing::stateWithSlots({{3, folder.file("a.wav")}})));
        ASSERT_TRUE(instance.activate()); // waits for the file
        const auto* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
        ASSERT_TRUE(gui && gui->create(instance.plugin, clap::kWindowApiWin32, false));
        ASSERT_TRUE(gui->setScale(instance.plugin, 1.0));
        clap::Window window{};
        window.api = clap::kWindowApiWin32;
        window.win32 = parent;
        ASSERT_TRUE(gui->setParent(instance.plugin, &window));
        HWND editor = GetWindow(parent, GW_CHILD);
        ASSERT_TRUE(editor);

        const IRECT r = SlotPanels::PanelRect(3);
        const int x = static_cast<int>(r.L) + 10, y = static_cast<int>(r.T) + 20;
        SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(x, y));
        SendMessageW(editor, WM_RBUTTONUP, 0, MAKELPARAM(x, y));
        ASSERT_EQ(host.menuPopups.size(), 1u);
        EXPECT_EQ(host.menuPopups[0].target.kind, clap::kContextMenuTargetGlobal);
        EXPECT_EQ(std::make_pair(host.menuPopups[0].x, host.menuPopups[0].y), std::make_pair(x, y));
        constexpr clap::ContextMenuTarget kGlobal{clap::kContextMenuTargetGlobal, 0};
        using Entries = std::vector<Instance::MenuEntry>;
        EXPECT_EQ(instance.menuEntries(kGlobal),
                  (Entries{{"Show in Folder", true, 0}, {"Clear Slot", true, 1}}));

        EXPECT_TRUE(instance.performMenu(kGlobal, 1));
        EXPECT_EQ(instance.save(), host::testing::stateWithSlots({}));
        gui->destroy(instance.plugin);
        EXPECT_EQ(host.violations(), std::vector<std::string>{});
    }
    DestroyWindow(parent);
}
