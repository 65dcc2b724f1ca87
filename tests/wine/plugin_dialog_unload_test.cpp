// The file dialog of the real module under a host that unloads modules as soon as it holds no instance:
// the dialog is owned by the host's window (disabled while it is open), and the host lets go of the view,
// the instance and the module while the dialog is open. The module stays loaded until the dialog has
// returned and the host's thread is back in its message loop, and is unloaded then. On its own in this
// program: no other test may hold the module.
#include "PluginInstance.h"
#include "PluginModule.h"
#include "support/editor_wine_desktop.h"
#include "support/file_dialog_user.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace editor_desktop;
using namespace file_dialog_user;
using namespace vst3;

namespace {

constexpr wchar_t kModuleName[] = L"Tessivar.vst3";
constexpr POINT kFolderButtonC{72, 285};

bool moduleLoaded() {
    return GetModuleHandleW(kModuleName) != nullptr;
}

} // namespace

TEST(PluginDialogUnload, TheHostUnloadsTheModuleWhileTheDialogIsOpen) {
    ASSERT_EQ(enterUiApartment(), "");
    ASSERT_FALSE(moduleLoaded());
    {
        HostWindow host;
        std::string error;
        std::unique_ptr<host::PluginModule> module =
            host::PluginModule::load(host::testing::pluginModulePath(), error);
        ASSERT_TRUE(module) << error;
        ASSERT_TRUE(moduleLoaded());
        std::unique_ptr<host::PluginInstance> instance =
            host::PluginInstance::create(*module, module->classes().at(0).cid, u"Test Host", error);
        ASSERT_TRUE(instance) << error;
        IPlugView* view = instance->controller()->createView("editor");
        ASSERT_NE(view, nullptr);
        {
            const RetrievedMessages paints(WM_PAINT, host.hwnd());
            ASSERT_EQ(view->attached(host.hwnd(), kPlatformTypeHWND), kResultOk);
            ASSERT_TRUE(pumpUntil([&] { return paints.count() > 0; }));
        }

        bool opened = false, ownedByHost = false, hostDisabled = false, heldWhileOpen = false;
        const auto user = [&] {
            HWND dialog = nullptr;
            if (!waitUntil([&] { return (dialog = findOwnDialog()) != nullptr; })) return;
            opened = true;
            ownedByHost = GetWindow(dialog, GW_OWNER) == host.hwnd();
            hostDisabled = !IsWindowEnabled(host.hwnd());
            // The host lets go of everything and unloads the module, inside the dialog's loop.
            EXPECT_TRUE(host.runOnWindowThread([&] {
                view->removed();
                view->release();
                instance.reset();
                module.reset();
            }));
            heldWhileOpen = moduleLoaded();
            answer(dialog, std::nullopt);
        };
        const bool ended = whileUserActs(
            user, [] { click(kFolderButtonC.x, kFolderButtonC.y); }, [&] { return module == nullptr; });
        EXPECT_TRUE(ended);
        EXPECT_TRUE(opened);
        EXPECT_TRUE(ownedByHost);
        EXPECT_TRUE(hostDisabled);
        EXPECT_TRUE(heldWhileOpen);
        EXPECT_TRUE(IsWindowEnabled(host.hwnd()));
        // Back in this loop, out of the module's code: it goes.
        EXPECT_TRUE(pumpUntil([] { return !moduleLoaded(); }));
    }
    CoUninitialize();
}
