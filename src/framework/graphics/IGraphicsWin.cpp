#include "IGraphicsWin.h"

#include "FileDropTarget.h"
#include "TooltipMetrics.h"

#include <windows.h>

#include <ole2.h>
#include <windowsx.h>

#include <cstring>
#include <vector>

namespace {

constexpr wchar_t kWindowClass[] = L"TessivarEditorWindow";
constexpr UINT_PTR kTooltipTimer = 2;
// The screen's scale changed: a top-level window hears it as WM_DPICHANGED, a child of a host that is
// aware of each monitor's scale as WM_DPICHANGED_AFTERPARENT.
constexpr UINT kDpiChanged = 0x02E0, kDpiChangedAfterParent = 0x02E3;
constexpr float kDefaultDpi = 96.f;

// The scale of the screen under the window, as the process sees it (Windows 10 1607 on; 96 dpi for a host
// that is not aware of scales at all); 0 where the system cannot say.
float windowScale(HWND hwnd) {
    using GetDpiForWindowFunc = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const UINT dpi = hwnd && getDpiForWindow ? getDpiForWindow(hwnd) : 0;
    return static_cast<float>(dpi) / kDefaultDpi;
}

int tooltipWidth(float screenScale) {
    return static_cast<int>(kTooltipMaxWidth * (screenScale > 1.f ? screenScale : 1.f));
}

// Windows of our class that exist. A DLL's window classes survive its unloading, so the class is
// registered with the first window and unregistered with the last.
int gWindowCount = 0;

HINSTANCE codeModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&codeModule), &module);
    return module;
}

// Resource names are stored in upper case; ours are ASCII file names.
std::wstring resourceName(const std::string& name) {
    std::wstring wide;
    for (const char c : name)
        wide += static_cast<wchar_t>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return wide;
}

IMouseMod modifiers(WPARAM wParam, bool left, bool right) {
    IMouseMod mod;
    mod.L = left;
    mod.R = right;
    mod.S = (wParam & MK_SHIFT) != 0;
    mod.C = (wParam & MK_CONTROL) != 0;
    mod.A = GetKeyState(VK_MENU) < 0;
    return mod;
}

} // namespace

struct IGraphicsWin::Platform {
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static LRESULT Handle(IGraphicsWin& g, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static bool RegisterWindowClass();
    static void UnregisterWindowClass();
};

bool IGraphicsWin::Platform::RegisterWindowClass() {
    if (gWindowCount++ > 0) return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = codeModule();
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    if (RegisterClassExW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) return true;
    --gWindowCount;
    return false;
}

void IGraphicsWin::Platform::UnregisterWindowClass() {
    if (--gWindowCount == 0) UnregisterClassW(kWindowClass, codeModule());
}

LRESULT CALLBACK IGraphicsWin::Platform::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* g = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!g) return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return Handle(*g, hwnd, msg, wParam, lParam);
    } catch (...) {
        return 0; // nothing may unwind into the host's message loop
    }
}

// After a call into the mouse handlers `g` may be gone (a handler can close the editor): nothing of it
// is touched once one has been made.
LRESULT IGraphicsWin::Platform::Handle(IGraphicsWin& g, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    const float scale = g.GetTotalScale();
    const float x = static_cast<float>(GET_X_LPARAM(lParam)) / scale;
    const float y = static_cast<float>(GET_Y_LPARAM(lParam)) / scale;
    switch (msg) {
    case WM_TIMER:
        if (wParam == kTooltipTimer) {
            KillTimer(hwnd, kTooltipTimer);
            g.mTooltip.Show();
            return 0;
        }
        if (wParam != kFrameTimer) break;
        g.OnFrame();
        if (g.IsDirty()) {
            const PixelRect bounds = g.PaintDirty();
            if (!bounds.Empty()) {
                HDC dc = GetDC(hwnd);
                g.PresentPainted(bounds, dc);
                ReleaseDC(hwnd, dc);
            }
        }
        return 0;
    case WM_PAINT: {
        // Whatever is dirty joins the region Windows asks for, so it is blitted with it.
        if (g.IsDirty()) {
            const PixelRect area = g.PaintDirty();
            const RECT dirty{area.x0, area.y0, area.x1, area.y1};
            if (!area.Empty()) InvalidateRect(hwnd, &dirty, FALSE);
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        g.Present({ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom}, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        g.HideTooltip();
        // Captured so that the release comes back here wherever the pointer is.
        SetCapture(hwnd);
        g.mLastX = x, g.mLastY = y;
        if (msg == WM_LBUTTONDOWN)
            g.OnMouseDown(x, y, modifiers(wParam, true, false));
        else
            g.OnMouseDblClick(x, y, modifiers(wParam, true, false));
        return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        g.HideTooltip();
        g.OnMouseDown(x, y, modifiers(wParam, false, true));
        return 0;
    case WM_LBUTTONUP:
        // The capture goes before the handler runs: a modal dialog inside it needs the mouse.
        g.mReleasingCapture = true;
        ReleaseCapture();
        g.mReleasingCapture = false;
        g.OnMouseUp(x, y, modifiers(wParam, true, false));
        return 0;
    case WM_MOUSEMOVE: {
        if (!g.mTrackingLeave) {
            TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, hwnd, 0};
            g.mTrackingLeave = TrackMouseEvent(&track) != FALSE;
        }
        const float dX = x - g.mLastX, dY = y - g.mLastY;
        g.mLastX = x, g.mLastY = y;
        g.UpdateTooltip(x, y);
        if ((wParam & MK_LBUTTON) && g.GetCapturedControl())
            g.OnMouseDrag(x, y, dX, dY, modifiers(wParam, true, false));
        else
            g.OnMouseOver(x, y, modifiers(wParam, false, false));
        return 0;
    }
    case WM_MOUSELEAVE:
        g.mTrackingLeave = false;
        g.HideTooltip(true);
        if (!g.GetCapturedControl()) g.OnMouseOut();
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse while a button was held: the release will not come, so the
        // gesture ends here, where the pointer was last seen.
        if (!g.mReleasingCapture && reinterpret_cast<HWND>(lParam) != hwnd && g.GetCapturedControl())
            g.OnMouseUp(g.mLastX, g.mLastY, IMouseMod{true});
        return 0;
    case kDpiChanged:
    case kDpiChangedAfterParent:
        // Followed unless the host gives the scale; the host's answer may close the editor.
        g.FollowSystemScreenScale();
        return 0;
    case WM_DESTROY:
        // Also when the host destroys its window first: the drop target must go while the window exists.
        g.ReleaseWindowParts();
        break;
    case WM_NCDESTROY:
        // Also when the host destroys its window first.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        g.mWnd = nullptr;
        break;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

IGraphicsWin::IGraphicsWin(IGEditorDelegate& delegate, int w, int h, int fps, float scale)
    : IGraphics(delegate, w, h, fps, scale) {}

IGraphicsWin::~IGraphicsWin() {
    PlatformCloseWindow();
}

bool IGraphicsWin::LoadResourceData(const std::string& fileName, const char* type,
                                    std::vector<uint8_t>& out) {
    HMODULE module = mInstance ? static_cast<HMODULE>(mInstance) : GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, resourceName(fileName).c_str(), resourceName(type).c_str());
    if (!found) return false;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const auto* data = loaded ? static_cast<const uint8_t*>(LockResource(loaded)) : nullptr;
    if (!data || size == 0) return false;
    out.assign(data, data + size);
    return true;
}

void* IGraphicsWin::PlatformOpenWindow(void* parent) {
    if (mWnd || !Platform::RegisterWindowClass()) return nullptr;
    HWND hwnd = CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, WindowWidth(),
                                WindowHeight(), static_cast<HWND>(parent), nullptr, codeModule(), this);
    if (!hwnd) {
        Platform::UnregisterWindowClass();
        return nullptr;
    }
    mWnd = hwnd;
    mHoldsClass = true;
    CreateBackBuffer();
    mTooltip.Create(hwnd, codeModule(), tooltipWidth(GetScreenScale()));
    RegisterDropTarget();
    SetTimer(hwnd, kFrameTimer, static_cast<UINT>(1000 / (FPS() > 0 ? FPS() : 60)), nullptr);
    return hwnd;
}

void IGraphicsWin::PlatformCloseWindow() {
    ReleaseWindowParts();
    if (mWnd) {
        HWND hwnd = static_cast<HWND>(mWnd);
        KillTimer(hwnd, kFrameTimer);
        KillTimer(hwnd, kTooltipTimer);
        // Destroying the window takes the capture away: that must not count as a release.
        mReleasingCapture = true;
        DestroyWindow(hwnd);
        mReleasingCapture = false;
        mWnd = nullptr;
    }
    FreeBackBuffer();
    if (mHoldsClass) {
        mHoldsClass = false;
        Platform::UnregisterWindowClass();
    }
}

void IGraphicsWin::PlatformResize() {
    if (!mWnd) return;
    SetWindowPos(static_cast<HWND>(mWnd), nullptr, 0, 0, WindowWidth(), WindowHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CreateBackBuffer();
    mTooltip.SetMaxWidth(tooltipWidth(GetScreenScale()));
}

void* IGraphicsWin::DialogOwner() const {
    return mWnd ? GetAncestor(static_cast<HWND>(mWnd), GA_ROOT) : nullptr;
}

float IGraphicsWin::SystemScreenScale() {
    return windowScale(static_cast<HWND>(mWnd));
}

void IGraphicsWin::CreateBackBuffer() {
    FreeBackBuffer();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = WindowWidth();
    info.bmiHeader.biHeight = -WindowHeight(); // top-down, as the surface
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = dib ? CreateCompatibleDC(nullptr) : nullptr;
    if (!dc) {
        if (dib) DeleteObject(dib);
        return;
    }
    mOldBitmap = SelectObject(dc, dib);
    mMemDC = dc, mDib = dib;
    mDibBits = static_cast<uint32_t*>(bits);
    mDibWidth = WindowWidth(), mDibHeight = WindowHeight();
}

void IGraphicsWin::FreeBackBuffer() {
    if (!mMemDC) return;
    SelectObject(static_cast<HDC>(mMemDC), mOldBitmap);
    DeleteDC(static_cast<HDC>(mMemDC));
    DeleteObject(static_cast<HBITMAP>(mDib));
    mMemDC = mDib = mOldBitmap = nullptr;
    mDibBits = nullptr;
    mDibWidth = mDibHeight = 0;
}

void IGraphicsWin::PresentPainted(const PixelRect& bounds, void* dc) {
    // Each blit has a cost of its own (under Wine about as much as a hundred thousand pixels): areas that
    // fill most of their bounds go out as one.
    const std::vector<PixelRect>& areas = LastPaintedAreas();
    long long painted = 0;
    for (const PixelRect& area : areas)
        painted += static_cast<long long>(area.W()) * area.H();
    if (areas.size() == 1 || static_cast<long long>(bounds.W()) * bounds.H() <= 2 * painted) {
        Present(bounds, dc);
        return;
    }
    for (const PixelRect& area : areas)
        Present(area, dc);
}

void IGraphicsWin::Present(const PixelRect& area, void* dc) {
    const PixelImage& surface = GetSurface();
    if (!mMemDC || surface.width != mDibWidth || surface.height != mDibHeight) return;
    const PixelRect r = area.Intersect(surface.Bounds());
    if (r.Empty()) return;
    for (int y = r.y0; y < r.y1; ++y)
        std::memcpy(mDibBits + static_cast<size_t>(y) * static_cast<size_t>(mDibWidth) + r.x0,
                    surface.Row(y) + r.x0, static_cast<size_t>(r.W()) * sizeof(uint32_t));
    GdiFlush();
    BitBlt(static_cast<HDC>(dc), r.x0, r.y0, r.W(), r.H(), static_cast<HDC>(mMemDC), r.x0, r.y0, SRCCOPY);
    ++mBlits;
}

void IGraphicsWin::ReleaseWindowParts() {
    RevokeDropTarget();
    mTooltip.Destroy();
}

// --- Files dropped from the file manager ---

void IGraphicsWin::RegisterDropTarget() {
    // OLE's drag and drop needs OLE on this thread: hosts usually have it; where a host has not, this
    // starts it, and the window's close ends it again. A thread in the multithreaded apartment cannot
    // have it: the editor then takes no drops.
    mOleInitialized = SUCCEEDED(OleInitialize(nullptr));
    if (!mOleInitialized) return;
    auto* target = new FileDropTarget(*this, static_cast<HWND>(mWnd));
    if (RegisterDragDrop(static_cast<HWND>(mWnd), target) == S_OK) {
        mDropTarget = target;
        return;
    }
    target->Release();
    OleUninitialize();
    mOleInitialized = false;
}

void IGraphicsWin::RevokeDropTarget() {
    if (mDropTarget) {
        if (mWnd) RevokeDragDrop(static_cast<HWND>(mWnd));
        mDropTarget->Detach(); // OLE may hold a reference a little longer
        mDropTarget->Release();
        mDropTarget = nullptr;
    }
    if (mOleInitialized) {
        OleUninitialize();
        mOleInitialized = false;
    }
}

// --- Tooltip: shown where the pointer rests, after a delay of our own timer ---

void IGraphicsWin::UpdateTooltip(float x, float y) {
    const WideString text = GetTooltip(x, y);
    if (!mTooltip.SetText(std::wstring(text.begin(), text.end()))) return;
    if (mWnd) KillTimer(static_cast<HWND>(mWnd), kTooltipTimer);
    if (mTooltip.HasText() && mWnd)
        SetTimer(static_cast<HWND>(mWnd), kTooltipTimer, kTooltipDelayMs, nullptr);
}

void IGraphicsWin::HideTooltip(bool forget) {
    if (mWnd) KillTimer(static_cast<HWND>(mWnd), kTooltipTimer);
    if (forget)
        mTooltip.SetText({});
    else
        mTooltip.Hide();
}
