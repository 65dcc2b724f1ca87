/*
 * Opens a plug-in's editor in a host window, either for the user to work with or just long enough
 * to save a picture of it. Both commands share one path: create the instance, prepare it, create
 * window and view, attach, run the window, then take everything down in a fixed order. They differ
 * in what the optional number means and in what happens while the window runs. After an
 * interactive session, the edits recorded by the component handler are listed.
 */
#include "EditorCommand.h"

#include "CommandSupport.h"
#include "HostWindow.h"
#include "PluginInstance.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace host {

// What the window shows, written as an RGB PNG.
bool saveScreenshot(HostWindow& window, const std::string& path, int& width, int& height) {
    std::vector<unsigned char> rgb;
    // Sets the width and height that the encoder and the caller's message use; after a failure
    // here they mean nothing.
    if (!window.capture(rgb, width, height)) return false;
    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    // The encoder takes a plain function pointer, so the lambda captures nothing and gets the
    // stream through the context argument.
    const auto write = [](void* stream, void* data, int size) {
        static_cast<std::ofstream*>(stream)->write(static_cast<const char*>(data), size);
    };
    // Rows are packed at three bytes per pixel, so a width of 800 gives a stride of 2400. The
    // encoder does not see failed writes, hence the stream check after it.
    return out && stbi_write_png_to_func(write, &out, width, height, 3, rgb.data(), width * 3) && out.good();
}

namespace {

// One line per edit, with the name of the call first. Begin and End carry no value, and Restart
// prints its value without a parameter id.
std::string describe(const RecordedEdit& edit) {
    char text[64];
    switch (edit.kind) {
    case RecordedEdit::Begin:
        std::snprintf(text, sizeof text, "beginEdit %u", edit.id);
        break;
    case RecordedEdit::Perform:
        std::snprintf(text, sizeof text, "performEdit %u %g", edit.id, edit.value);
        break;
    case RecordedEdit::End:
        std::snprintf(text, sizeof text, "endEdit %u", edit.id);
        break;
    case RecordedEdit::Restart:
        std::snprintf(text, sizeof text, "restartComponent %g", edit.value);
        break;
    }
    return text;
}

} // namespace

std::optional<double> editorCommandNumber(const CommandLine& line) {
    const bool screenshot = line.command == "screenshot";
    // The number follows the required arguments: after module and PNG file for a screenshot, after
    // the module alone for the editor. "screenshot m.vst3 a.png 2" has three arguments, so index 2
    // is read and gives 2.
    const size_t optional = screenshot ? 2 : 1; // index of the optional number
    double number = 0.0;
    if (line.positional.size() < optional || line.positional.size() > optional + 1 ||
        (line.positional.size() == optional + 1 &&
         (!toNumber(line.positional[optional], number) || number <= 0))) {
        say(screenshot ? "screenshot needs <module> <png-file> [scale]" : "editor needs <module> [seconds]");
        return std::nullopt;
    }
    // Zero means that no number was given; a typed 0 was refused above, so the two cannot be
    // confused.
    return number;
}

int editorCommand(const CommandLine& line, const PluginModule& module, const ClassDescription& pluginClass,
                  const std::optional<std::vector<uint8_t>>& state) {
    const bool screenshot = line.command == "screenshot";
    const std::optional<double> given = editorCommandNumber(line);
    if (!given) return 2;
    const double number = *given;
    // For the editor command the number is a time in seconds, so the scale stays 1.
    const float contentScale = screenshot && number > 0 ? static_cast<float>(number) : 1.f;

    const std::unique_ptr<PluginInstance> instance = commandInstance(line, module, pluginClass, state);
    if (!instance) return 1;
    // As a host does before it plays: set up and activated, the slots have loaded their files, and the
    // editor shows them.
    const ProcessingSetup setup = processingSetupOf(line);
    // Activation is tried only after the set-up was accepted. A refusal of either is just a
    // warning and the editor still opens; with no state given, both are skipped.
    if (state && !(instance->setupProcessing(setup.sampleRate, setup.blockSize, setup.symbolicSampleSize) &&
                   instance->start()))
        say("warning: the plug-in did not accept the processing set-up or the activation");
    std::unique_ptr<HostWindow> window = HostWindow::create(pluginClass.name);
    if (!window) {
        say("cannot create a window");
        return 1;
    }
    // createView() hands over a reference that the caller owns, so it is adopted; the result is
    // null when the plug-in has no editor.
    ComPtr<vst3::IPlugView> view =
        ComPtr<vst3::IPlugView>::adopt(instance->controller()->createView("editor"));
    if (!view || view->isPlatformTypeSupported(window->platformType()) != vst3::kResultTrue) {
        say(std::string("the plug-in has no editor for ") + window->platformType());
        return 1;
    }
    // The scale goes in before the size is asked for, so that the size can reflect it. A view
    // without this interface is simply left at its own scale.
    if (contentScale != 1.f) {
        if (ComPtr<vst3::IPlugViewContentScaleSupport> scaling =
                view.as<vst3::IPlugViewContentScaleSupport>())
            scaling->setContentScaleFactor(contentScale);
    }
    // The frame is set before attaching because a view may ask for a resize while it is being
    // attached.
    view->setFrame(window->frame());
    vst3::ViewRect size{};
    view->getSize(&size);
    window->fit(size.getWidth(), size.getHeight());
    int status = 0;
    // From here on a failure sets the status instead of returning, so the teardown below still
    // runs.
    if (view->attached(window->parent(), window->platformType()) != vst3::kResultOk) {
        say("the editor did not open");
        status = 1;
    } else if (screenshot) {
        // Half a second of running the window gives the editor time to draw before the capture.
        window->run(0.5);
        int width = 0, height = 0;
        if (saveScreenshot(*window, line.positional[1], width, height)) {
            say("saved " + std::to_string(width) + "x" + std::to_string(height) + " to " +
                line.positional[1]);
        } else {
            say("cannot write " + line.positional[1]);
            status = 1;
        }
    } else {
        say("editor open at " + std::to_string(size.getWidth()) + "x" + std::to_string(size.getHeight()) +
            (number > 0 ? "" : "; close its window to end"));
        window->run(number);
    }
    // The order matters: the view leaves its parent window, lets go of the frame and is released,
    // and only then is the window that owns both destroyed.
    view->removed();
    view->setFrame(nullptr);
    view.reset();
    window.reset();
    // The instance outlives the view, so its handler can still be read here, and edits made during
    // the teardown are listed too.
    if (!screenshot)
        for (const RecordedEdit& edit : instance->componentHandler().edits())
            say(describe(edit));
    return status;
}

} // namespace host
