#include "EditorCommand.h"

#include "CommandSupport.h"
#include "PluginInstance.h"

#include <cstdio>

#ifdef _WIN32

#include "com/HostObject.h"
#include "vst3/PlugView.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace host {

namespace {

constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr wchar_t kWindowClass[] = L"TessivarHostEditorWindow";

// The window's outer size for a client area of width x height.
void fitClientArea(HWND window, int width, int height) {
    RECT r{0, 0, width, height};
    AdjustWindowRectEx(&r, kWindowStyle, FALSE, 0);
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Our side of the open view: makes room when the editor asks for a new size.
class WindowFrame final : public HostObject<vst3::IPlugFrame> {
  public:
    explicit WindowFrame(HWND window) : window_(window) {}
    vst3::tresult PLUGIN_API resizeView(vst3::IPlugView* view, vst3::ViewRect* size) override {
        if (!view || !size) return vst3::kInvalidArgument;
        fitClientArea(window_, size->getWidth(), size->getHeight());
        return view->onSize(size);
    }

  private:
    HWND window_;
};

LRESULT CALLBACK hostWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// Dispatches messages until the window is closed or, with seconds > 0, that much time has passed.
void runMessages(double seconds) {
    const ULONGLONG end = seconds > 0 ? GetTickCount64() + static_cast<ULONGLONG>(seconds * 1000.0) : 0;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) return;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (end && GetTickCount64() >= end) return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// The client area of `window` as the screen shows it, written as an RGB PNG.
bool saveScreenshot(HWND window, const std::string& path, int& width, int& height) {
    RECT client{};
    GetClientRect(window, &client);
    width = client.right, height = client.bottom;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!dib) return false;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    HDC screen = GetDC(window);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(window, screen);
    GdiFlush();
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    const auto* bgrx = static_cast<const unsigned char*>(bits);
    for (size_t i = 0; i < rgb.size() / 3; ++i) {
        rgb[3 * i] = bgrx[4 * i + 2];
        rgb[3 * i + 1] = bgrx[4 * i + 1];
        rgb[3 * i + 2] = bgrx[4 * i];
    }
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);

    std::ofstream out(std::filesystem::u8path(path), std::ios::binary | std::ios::trunc);
    const auto write = [](void* stream, void* data, int size) {
        static_cast<std::ofstream*>(stream)->write(static_cast<const char*>(data), size);
    };
    return out && stbi_write_png_to_func(write, &out, width, height, 3, rgb.data(), width * 3) && out.good();
}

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

bool toNumber(const std::string& text, double& value) {
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0';
}

} // namespace

int editorCommand(const CommandLine& line, const PluginModule& module, const ClassDescription& pluginClass,
                  const std::optional<std::vector<uint8_t>>& state) {
    const bool screenshot = line.command == "screenshot";
    const size_t optional = screenshot ? 2 : 1; // index of the optional number
    double number = 0.0;
    if (line.positional.size() < optional || line.positional.size() > optional + 1 ||
        (line.positional.size() == optional + 1 &&
         (!toNumber(line.positional[optional], number) || number <= 0))) {
        say(screenshot ? "screenshot needs <module> <png-file> [content-scale]"
                       : "editor needs <module> [seconds]");
        return 2;
    }
    const float contentScale = screenshot && number > 0 ? static_cast<float>(number) : 1.f;

    const std::unique_ptr<PluginInstance> instance = commandInstance(line, module, pluginClass, state);
    if (!instance) return 1;
    // As a host does before it plays: the slots load their files, and the editor shows them.
    const ProcessingSetup setup = processingSetupOf(line);
    if (state && !instance->setupProcessing(setup.sampleRate, setup.blockSize, setup.symbolicSampleSize))
        say("warning: the plug-in did not accept the processing set-up");
    ComPtr<vst3::IPlugView> view =
        ComPtr<vst3::IPlugView>::adopt(instance->controller()->createView("editor"));
    if (!view || view->isPlatformTypeSupported(vst3::kPlatformTypeHWND) != vst3::kResultTrue) {
        say("the plug-in has no editor for HWND");
        return 1;
    }

    WNDCLASSW wc{};
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    const std::wstring title(pluginClass.name.begin(), pluginClass.name.end());
    HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), kWindowStyle, 0, 0, 100, 100, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!window) {
        say("cannot create a window");
        return 1;
    }
    if (contentScale != 1.f) {
        if (ComPtr<vst3::IPlugViewContentScaleSupport> scaling =
                view.as<vst3::IPlugViewContentScaleSupport>())
            scaling->setContentScaleFactor(contentScale);
    }
    ComPtr<WindowFrame> frame = makeHostObject<WindowFrame>(window);
    view->setFrame(frame.get());
    vst3::ViewRect size{};
    view->getSize(&size);
    fitClientArea(window, size.getWidth(), size.getHeight());
    ShowWindow(window, SW_SHOW);
    int status = 0;
    if (view->attached(window, vst3::kPlatformTypeHWND) != vst3::kResultOk) {
        say("the editor did not open");
        status = 1;
    } else if (screenshot) {
        runMessages(0.5);
        int width = 0, height = 0;
        if (saveScreenshot(window, line.positional[1], width, height)) {
            say("saved " + std::to_string(width) + "x" + std::to_string(height) + " to " +
                line.positional[1]);
        } else {
            say("cannot write " + line.positional[1]);
            status = 1;
        }
    } else {
        say("editor open at " + std::to_string(size.getWidth()) + "x" + std::to_string(size.getHeight()) +
            (number > 0 ? "" : "; close its window to end"));
        runMessages(number);
    }
    view->removed();
    view->setFrame(nullptr);
    view.reset();
    DestroyWindow(window);
    if (!screenshot)
        for (const RecordedEdit& edit : instance->componentHandler().edits())
            say(describe(edit));
    return status;
}

} // namespace host

#else

namespace host {

int editorCommand(const CommandLine&, const PluginModule&, const ClassDescription&,
                  const std::optional<std::vector<uint8_t>>&) {
    std::fprintf(stdout, "the editor commands need Windows\n");
    return 1;
}

} // namespace host

#endif
