// The X11 editor of the real module (under Xvfb) with a host's habits: it keeps Xlib's default error
// handler, which ends the process at any X error it hears of, and destroys its window before it closes
// the editor; it gives no screen scale, and the editor asks the desktop for one.
#include "editor/SlotPanels.h"
#include "editor_recording_plugin.h"
#include "editor_x11_fixture.h"
#include "framework/graphics/IGraphicsX11.h"
#include "xsettings_data.h"

#include <X11/Xatom.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace editor_x11;
using xsettings::Setting;

// Our window's requests after the host destroyed it (the frame's repaint, a tooltip, the close itself)
// fail on the server: the errors stay with the editor's own connection, and the host lives on.
TEST_F(EditorX11, TheHostDestroyingItsWindowBeforeClosingTheEditorLivesOn) {
    XSetErrorHandler(nullptr); // Xlib's own, which ends the process
    host::testing::TemporaryFolder folder;
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("a.wav"), host::testing::makeTestSample(1, 100)));
    ASSERT_NO_FATAL_FAILURE(open());
    // A tooltip on its way, then a slot to repaint, each after the window is gone.
    const IRECT panel = SlotPanels::PanelRect(0);
    XWarpPointer(display_, None, child_, 0, 0, 0, 0, static_cast<int>((panel.L + panel.R) / 2),
                 static_cast<int>((panel.T + panel.B) / 2));
    XDestroyWindow(display_, parent_);
    XSync(display_, False);
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    frame_.pump(std::chrono::milliseconds(800));
    view_->removed();
    view_->release();
    view_ = nullptr;
    EXPECT_EQ(frame_.eventHandlers(), 0u);
    parent_ = 0; // gone already
}

// The property `name` of `window` set to `bytes` (8-bit items) of `type`.
void setProperty(Display* display, Window window, const char* name, Atom type,
                 const std::vector<uint8_t>& bytes) {
    XChangeProperty(display, window, XInternAtom(display, name, False), type, 8, PropModeReplace,
                    bytes.data(), static_cast<int>(bytes.size()));
}

// Without a scale from the host, the context asks the desktop: Xft.dpi among the resources on the root
// window first, else the XSETTINGS manager's settings; before its window opens and on its own
// connection after.
TEST_F(EditorX11, TheSystemsScreenScaleComesFromTheResourcesElseTheXSettings) {
    RecordingPlugin plugin;
    auto ui =
        std::make_unique<IGraphicsX11>(plugin, kEditorWidth, kEditorHeight, kEditorFPS, 1.f, nullptr, "");
    const Window root = DefaultRootWindow(display_);
    const Atom resources = XInternAtom(display_, "RESOURCE_MANAGER", False);
    const Atom settings = XInternAtom(display_, "_XSETTINGS_SETTINGS", False);
    const Atom manager = XInternAtom(display_, "_XSETTINGS_S0", False);
    const Window settingsOwner = XCreateSimpleWindow(display_, root, 0, 0, 1, 1, 0, 0, 0);

    const std::string theme = "Xcursor.theme:\tAdwaita\n";
    const std::string twice = theme + "Xft.dpi:\t192\n";
    const std::vector<uint8_t> dpi144 = xsettings::data({{Setting::kInteger, "Xft/DPI", 144 * 1024, ""}});
    const std::vector<uint8_t> factor2 =
        xsettings::data({{Setting::kInteger, "Gdk/WindowScalingFactor", 2, ""}});
    const struct {
        const char* name;
        const std::string* resources;       // null: none
        const std::vector<uint8_t>* values; // null: no XSETTINGS manager
        float scale;
    } cases[] = {
        {"nothing", nullptr, nullptr, 0.f},
        {"resources", &twice, &dpi144, 2.f},
        {"resources without Xft.dpi", &theme, &dpi144, 1.5f},
        {"xsettings scaling factor", nullptr, &factor2, 2.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XDeleteProperty(display_, root, resources);
        if (c.resources)
            setProperty(display_, root, "RESOURCE_MANAGER", XA_STRING,
                        std::vector<uint8_t>(c.resources->begin(), c.resources->end()));
        XSetSelectionOwner(display_, manager, c.values ? settingsOwner : None, CurrentTime);
        XDeleteProperty(display_, settingsOwner, settings);
        if (c.values) setProperty(display_, settingsOwner, "_XSETTINGS_SETTINGS", settings, *c.values);
        XSync(display_, False);
        EXPECT_FLOAT_EQ(ui->SystemScreenScale(), c.scale);
    }

    // Open, on the window's connection.
    ui->SetHostFrame(&frame_);
    ASSERT_NE(ui->OpenWindow(reinterpret_cast<void*>(static_cast<uintptr_t>(parent_))), nullptr);
    EXPECT_FLOAT_EQ(ui->SystemScreenScale(), 2.f);
    IGraphics::Dispose(std::move(ui));
    XSetSelectionOwner(display_, manager, None, CurrentTime);
    XDestroyWindow(display_, settingsOwner);
    XSync(display_, False);
}

} // namespace
