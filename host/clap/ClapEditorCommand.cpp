/*
 * Shows the plug-in's own editor inside a host window and either keeps it open or saves a picture
 * of it. The order matters: the window's run loop is lent through setEditorWindow before the
 * editor is created, and scale, size, parent and show follow. Teardown runs backwards, and the run
 * loop is taken back only after destroy, so the plug-in can still unregister its descriptors while
 * its editor goes away.
 */
#include "ClapEditorCommand.h"

#include "CommandSupport.h"
#include "EditorCommand.h"
#include "HostWindow.h"
#include "clap/Gui.h"

namespace host {

int clapEditorCommand(const CommandLine& line, ClapInstance& instance, bool activate) {
    const bool screenshot = line.command == "screenshot";
    // One number with two uses: the scale for a screenshot, the running time for the editor, where
    // 0 means until the window is closed.
    const std::optional<double> given = editorCommandNumber(line);
    if (!given) return 2;
    const double number = *given;
    const ProcessingSetup setup = processingSetupOf(line);
    // Blocks from 1 frame up to the set-up's size are announced. A refusal is only a warning, and
    // the editor still opens.
    if (activate && !instance.activate(setup.sampleRate, 1, static_cast<uint32_t>(setup.blockSize)))
        say("warning: the plug-in did not activate");
    // Activation may have requested a callback, so it is run before the editor is created.
    instance.host().runMainThreadWork();

    const clap::Plugin* plugin = instance.plugin();
    std::unique_ptr<HostWindow> window = HostWindow::create(plugin->desc->name ? plugin->desc->name : "");
    if (!window) {
        say("cannot create a window");
        return 1;
    }
    const bool win32 = std::string(window->platformType()) == vst3::kPlatformTypeHWND;
    const char* api = win32 ? clap::kWindowApiWin32 : clap::kWindowApiX11;
    const auto* gui = instance.extension<clap::PluginGui>(clap::kExtGui);
    // The last argument, false, asks for an embedded rather than a floating editor, as create does
    // below.
    if (!gui || !gui->isApiSupported(plugin, api, false)) {
        say(std::string("the plug-in has no editor for ") + api);
        return 1;
    }
    // The window's run loop, where it has one (Linux), is lent to the plug-in before its editor exists.
    vst3::IRunLoop* runLoop = nullptr;
    // A successful query adds a reference, which is given back at once; the window outlives this
    // use of the pointer.
    if (window->frame()->queryInterface(vst3::IRunLoop::iid, reinterpret_cast<void**>(&runLoop)) ==
        vst3::kResultOk)
        runLoop->release(); // the window keeps it
    HostWindow& shown = *window;
    // The host keeps a pointer to this local, so from here on no path may return before
    // setEditorWindow(nullptr) at the end.
    const ClapHost::EditorWindow editorWindow{runLoop, [&shown](uint32_t width, uint32_t height) {
                                                  shown.fit(static_cast<int>(width),
                                                            static_cast<int>(height));
                                                  return true;
                                              }};
    instance.host().setEditorWindow(&editorWindow);
    int status = 0;
    uint32_t width = 0, height = 0;
    clap::Window parent{};
    parent.api = api;
    parent.ptr = window->parent();
    if (!gui->create(plugin, api, false)) {
        say("the editor could not be made");
        status = 1;
    } else {
        // Set before getSize, so that the window is fitted to the scaled size.
        if (screenshot && number > 0) gui->setScale(plugin, number);
        gui->getSize(plugin, &width, &height);
        window->fit(static_cast<int>(width), static_cast<int>(height));
        // When either call fails, hide is skipped but destroy still runs, because create
        // succeeded.
        if (!gui->setParent(plugin, &parent) || !gui->show(plugin)) {
            say("the editor did not open");
            status = 1;
        } else if (screenshot) {
            // Half a second of run loop gives the editor time to handle events and timers and draw
            // itself before the picture is taken.
            window->run(0.5);
            int w = 0, h = 0;
            if (saveScreenshot(*window, line.positional[1], w, h)) {
                say("saved " + std::to_string(w) + "x" + std::to_string(h) + " to " + line.positional[1]);
            } else {
                say("cannot write " + line.positional[1]);
                status = 1;
            }
            gui->hide(plugin);
        } else {
            say("editor open at " + std::to_string(width) + "x" + std::to_string(height) +
                (number > 0 ? "" : "; close its window to end"));
            window->run(number);
            gui->hide(plugin);
        }
        gui->destroy(plugin);
    }
    instance.host().setEditorWindow(nullptr);
    return status;
}

} // namespace host
