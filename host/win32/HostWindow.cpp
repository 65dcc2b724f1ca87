#include "HostWindow.h"

#include "com/HostObject.h"

#include <windows.h>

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

class Win32HostWindow final : public HostWindow {
  public:
    explicit Win32HostWindow(HWND window) : window_(window), frame_(makeHostObject<WindowFrame>(window)) {}
    ~Win32HostWindow() override { DestroyWindow(window_); }

    vst3::FIDString platformType() const override { return vst3::kPlatformTypeHWND; }
    void* parent() const override { return window_; }
    vst3::IPlugFrame* frame() override { return frame_.get(); }
    void fit(int width, int height) override {
        fitClientArea(window_, width, height);
        ShowWindow(window_, SW_SHOW);
    }

    // Dispatches messages until the window is closed or, with seconds > 0, that much time has passed.
    void run(double seconds) override {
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

    bool capture(std::vector<unsigned char>& rgb, int& width, int& height) override {
        RECT client{};
        GetClientRect(window_, &client);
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
        HDC screen = GetDC(window_);
        BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
        ReleaseDC(window_, screen);
        GdiFlush();
        rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        const auto* bgrx = static_cast<const unsigned char*>(bits);
        for (size_t i = 0; i < rgb.size() / 3; ++i) {
            rgb[3 * i] = bgrx[4 * i + 2];
            rgb[3 * i + 1] = bgrx[4 * i + 1];
            rgb[3 * i + 2] = bgrx[4 * i];
        }
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(dib);
        return true;
    }

  private:
    HWND window_;
    ComPtr<WindowFrame> frame_;
};

} // namespace

std::unique_ptr<HostWindow> HostWindow::create(const std::string& title) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = hostWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    RegisterClassW(&wc);
    const std::wstring wideTitle(title.begin(), title.end());
    HWND window = CreateWindowExW(0, kWindowClass, wideTitle.c_str(), kWindowStyle, 0, 0, 100, 100, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    if (!window) return nullptr;
    return std::unique_ptr<HostWindow>(new Win32HostWindow(window));
}

} // namespace host
