#pragma once
// What the Windows editor tests need of a desktop: a host window at the screen's top-left corner (so
// that its client pixels are screen pixels), real mouse input sent with SendInput from a second thread
// while this thread runs the message loop, and the window's pixels read back.
#include "framework/graphics/PixelImage.h"

#include <windows.h>

#include <functional>
#include <thread>

namespace editor_desktop {

// Runs the thread's message loop for about `ms` milliseconds.
inline void pumpFor(DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    while (GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

// `input` runs on its own thread (it sends mouse events); this thread dispatches messages meanwhile
// and a little longer, so that the last events are handled too.
inline void whilePumping(const std::function<void()>& input) {
    bool done = false;
    std::thread sender([&] {
        input();
        done = true;
    });
    while (!done)
        pumpFor(10);
    sender.join();
    pumpFor(150);
}

inline void sendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.dx = dx;
    in.mi.dy = dy;
    SendInput(1, &in, sizeof in);
    Sleep(40);
}

// Pointer to screen pixel (x, y); absolute coordinates run from 0 to 65535 across the screen.
inline void moveTo(int x, int y) {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    sendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, static_cast<LONG>((x * 65536LL + w / 2) / w),
              static_cast<LONG>((y * 65536LL + h / 2) / h));
}

inline void leftDown() {
    sendMouse(MOUSEEVENTF_LEFTDOWN);
}
inline void leftUp() {
    sendMouse(MOUSEEVENTF_LEFTUP);
}
inline void click(int x, int y) {
    moveTo(x, y);
    leftDown();
    leftUp();
}
inline void rightClick(int x, int y) {
    moveTo(x, y);
    sendMouse(MOUSEEVENTF_RIGHTDOWN);
    sendMouse(MOUSEEVENTF_RIGHTUP);
}

// One test at a time owns the display's mouse, also when ctest runs test programs in parallel: a
// mutex named across the Wine prefix's processes.
class DesktopLock {
  public:
    DesktopLock() : mMutex(CreateMutexW(nullptr, FALSE, L"TessivarTestDesktopMouse")) {
        if (mMutex) WaitForSingleObject(mMutex, INFINITE);
    }
    ~DesktopLock() {
        if (!mMutex) return;
        ReleaseMutex(mMutex);
        CloseHandle(mMutex);
    }
    DesktopLock(const DesktopLock&) = delete;
    DesktopLock& operator=(const DesktopLock&) = delete;

  private:
    HANDLE mMutex;
};

// A bare top-level window covering the screen from its top-left corner, with the desktop to itself.
class HostWindow {
  public:
    HostWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"EditorTestHost";
        RegisterClassW(&wc);
        mWnd = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               wc.hInstance, nullptr);
        pumpFor(100);
    }
    ~HostWindow() {
        DestroyWindow(mWnd);
        pumpFor(50);
    }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND hwnd() const { return mWnd; }

  private:
    DesktopLock mLock; // first: held until the window is gone
    HWND mWnd;
};

inline SIZE clientSize(HWND hwnd) {
    RECT r{};
    GetClientRect(hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

// The window's client pixels as the screen shows them, 0xFFRRGGBB.
inline PixelImage readBack(HWND hwnd) {
    const SIZE size = clientSize(hwnd);
    PixelImage image(size.cx, size.cy);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, dib);
    HDC window = GetDC(hwnd);
    BitBlt(memory, 0, 0, size.cx, size.cy, window, 0, 0, SRCCOPY);
    ReleaseDC(hwnd, window);
    GdiFlush();
    const auto* pixels = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = pixels[i] | 0xFF000000u;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(dib);
    return image;
}

} // namespace editor_desktop
