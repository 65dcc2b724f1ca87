#pragma once
// What the Windows editor tests need of a desktop: a host window at the screen's top-left corner (so
// that its client pixels are screen pixels), real mouse input (SendInput), and the window's pixels read
// back.
//
// Input is sent from the thread that owns the windows, which then dispatches messages: Wine moves the X
// pointer along with each injected move, and only the sending thread knows to ignore the stale motion
// events that this brings back, which would otherwise pull the pointer back to an earlier place.
//
// Nothing here waits a fixed time: every wait lasts until a condition holds, at most kPatience, which is
// generous for a loaded machine. Input has been handled once its effect shows; where the point is that
// nothing shows, the sentinel proves that the input before it was handled (see sendSentinel).
#include "framework/graphics/PixelImage.h"

#include <objbase.h>
#include <windows.h>
#include <windowsx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace editor_desktop {

constexpr std::chrono::seconds kPatience{30};

inline ULONGLONG patienceMs() {
    return static_cast<ULONGLONG>(std::chrono::milliseconds(kPatience).count());
}

// What a test's UI thread needs to show windows and dialogs: a display (scripts/with-wine brings one),
// and COM initialised as hosts initialise it. Empty when it has them (CoUninitialize afterwards), else
// what is missing.
inline std::string enterUiApartment() {
    if (!std::getenv("DISPLAY")) return "no display: run under scripts/with-wine";
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return "COM did not initialise";
    return {};
}

// Dispatches what is queued for this thread, then waits (briefly) for more.
inline void pumpOnce() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
}

// Runs this thread's message loop until `done` holds, at most kPatience; returns whether it holds.
// `done` is checked between messages, never while one is being handled.
template <typename Done> bool pumpUntil(Done done) {
    const ULONGLONG end = GetTickCount64() + patienceMs();
    while (!done()) {
        if (GetTickCount64() >= end) return done();
        pumpOnce();
    }
    return true;
}

// On another thread: waits until `done` holds, at most kPatience; returns whether it holds.
template <typename Done> bool waitUntil(Done done) {
    const ULONGLONG end = GetTickCount64() + patienceMs();
    while (!done()) {
        if (GetTickCount64() >= end) return done();
        Sleep(10);
    }
    return true;
}

// --- Mouse input (from the thread that owns the windows) ---

inline void sendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    in.mi.dx = dx;
    in.mi.dy = dy;
    SendInput(1, &in, sizeof in);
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

// Where the pointer goes to prove that earlier input has been handled: a square at the screen's
// bottom-right corner, over the host window and clear of every editor size and of the file dialog.
inline bool inSentinelSquare(int x, int y) {
    return x >= GetSystemMetrics(SM_CXSCREEN) - 8 && y >= GetSystemMetrics(SM_CYSCREEN) - 8;
}

// Moves the pointer into the sentinel square (from outside it, so that it moves even when it is there
// already). Input is handled in the order it is sent, so once the host window has seen the pointer
// arrive (HostWindow::sentinelsSeen), everything sent before has been handled. Only with no button held:
// a held button's capture would take the moves.
inline void sendSentinel() {
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    moveTo(w - 40, h - 40);
    moveTo(w - 4, h - 4);
}

// --- The host's side ---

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

// A bare top-level window covering the screen from its top-left corner, with the desktop to itself. It
// counts the pointer's arrivals at the sentinel point, and runs closures of other threads on its own.
class HostWindow {
  public:
    HostWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = windowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"EditorTestHost";
        RegisterClassW(&wc);
        mWnd = CreateWindowExW(0, wc.lpszClassName, L"host", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                               GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr,
                               wc.hInstance, nullptr);
        SetWindowLongPtrW(mWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~HostWindow() { DestroyWindow(mWnd); }
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;
    HWND hwnd() const { return mWnd; }

    // How often the pointer arrived at the sentinel point (read on any thread).
    int sentinelsSeen() const { return mSentinels; }

    // From another thread: runs `work` on the window's thread, inside whatever loop dispatches messages
    // there (a modal dialog's included); false when it did not run within kPatience.
    bool runOnWindowThread(const std::function<void()>& work) const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(mWnd, kRunWork, 0, reinterpret_cast<LPARAM>(&work), SMTO_NORMAL,
                                   static_cast<UINT>(patienceMs()), &result) != 0 &&
               result == 1;
    }
    // On the window's thread: runs `work` when the message loop, whichever it is, next dispatches.
    void post(std::function<void()> work) const {
        PostMessageW(mWnd, kRunPosted, 0,
                     reinterpret_cast<LPARAM>(new std::function<void()>(std::move(work))));
    }

  private:
    static constexpr UINT kRunWork = WM_APP + 1;
    static constexpr UINT kRunPosted = WM_APP + 2;

    static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        switch (msg) {
        case kRunWork:
            (*reinterpret_cast<const std::function<void()>*>(lParam))();
            return 1;
        case kRunPosted: {
            const std::unique_ptr<std::function<void()>> work(
                reinterpret_cast<std::function<void()>*>(lParam));
            (*work)();
            return 0;
        }
        case WM_MOUSEMOVE:
            if (self && inSentinelSquare(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))) ++self->mSentinels;
            break;
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }

    DesktopLock mLock; // first: held until the window is gone
    HWND mWnd;
    std::atomic<int> mSentinels{0};
};

// Sends `input`, then dispatches messages until `handled` holds (the input's effect); returns whether it
// does.
template <typename Handled> bool inputUntil(const std::function<void()>& input, Handled handled) {
    input();
    return pumpUntil(handled);
}

// Sends `input` and the sentinel, then dispatches messages until the host window has seen the sentinel:
// every event of `input` has then been handled. `input` must leave no button held.
inline bool inputAndSentinel(const HostWindow& host, const std::function<void()>& input) {
    const int before = host.sentinelsSeen();
    input();
    sendSentinel();
    return pumpUntil([&] { return host.sentinelsSeen() > before; });
}

// Counts the messages of one kind that this thread takes from its queue for windows other than
// `except` (the frame timer's ticks of an editor, the paints of one opening, the pointer's moves), and
// keeps the time stamp of the last one. Checked between messages (pumpUntil), a count includes the
// handling of the last message counted.
class RetrievedMessages {
  public:
    RetrievedMessages(UINT message, HWND except) : mMessage(message), mExcept(except) {
        sCounting.push_back(this);
        mHook = SetWindowsHookExW(WH_GETMESSAGE, onMessage, nullptr, GetCurrentThreadId());
    }
    ~RetrievedMessages() {
        UnhookWindowsHookEx(mHook);
        sCounting.erase(std::find(sCounting.begin(), sCounting.end(), this));
    }
    RetrievedMessages(const RetrievedMessages&) = delete;
    RetrievedMessages& operator=(const RetrievedMessages&) = delete;
    int count() const { return mCount; }
    DWORD lastTime() const { return mLastTime; } // as GetTickCount counts
    WPARAM lastWParam() const { return mLastWParam; }

  private:
    static LRESULT CALLBACK onMessage(int code, WPARAM removed, LPARAM lParam) {
        const auto* msg = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && removed == PM_REMOVE) {
            for (RetrievedMessages* counting : sCounting) {
                if (msg->message != counting->mMessage || msg->hwnd == counting->mExcept) continue;
                ++counting->mCount;
                counting->mLastTime = msg->time;
                counting->mLastWParam = msg->wParam;
            }
        }
        return CallNextHookEx(nullptr, code, removed, lParam);
    }

    static inline std::vector<RetrievedMessages*> sCounting;
    UINT mMessage;
    HWND mExcept;
    HHOOK mHook;
    int mCount = 0;
    DWORD mLastTime = 0;
    WPARAM mLastWParam = 0;
};

// Dispatches messages until the windows of this thread other than the host's have taken `ticks` timer
// ticks: an editor's frames, each of which would paint what is dirty and take over changed values.
inline bool pumpFrames(const HostWindow& host, int ticks) {
    const RetrievedMessages taken(WM_TIMER, host.hwnd());
    return pumpUntil([&] { return taken.count() >= ticks; });
}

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
