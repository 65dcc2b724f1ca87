/*
 * Shows one text beside the mouse pointer through a Win32 tooltip control in tracking mode, so the
 * caller decides when it appears. Create must come first; SetText then stores a new text and hides
 * the tip, and Show hands the text to the control and places it. Without a window, showing and
 * hiding do nothing.
 */
#include "PointerTooltip.h"

#include "TooltipMetrics.h"

#include <windows.h>

#include <commctrl.h>

namespace {

// The one tool: the whole owner window, placed where we say.
TOOLINFOW toolOf(void* owner, std::wstring& text) {
    TOOLINFOW tool{};
    // The size comctl32 5 knows too: hosts without a manifest for version 6 load that one.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = static_cast<HWND>(owner);
    tool.uId = reinterpret_cast<UINT_PTR>(owner);
    // Points into the caller's string, which must stay alive and unchanged until the message is
    // sent.
    tool.lpszText = text.data();
    return tool;
}

} // namespace

void PointerTooltip::Create(void* owner, void* module, int maxWidth) {
    Destroy();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    HWND window =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, static_cast<HWND>(owner),
                        nullptr, static_cast<HINSTANCE>(module), nullptr);
    if (!window) return;
    mWindow = window;
    mOwner = owner;
    TOOLINFOW tool = toolOf(mOwner, mText);
    SendMessageW(window, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Setting a width also lets long texts break into several lines.
    SendMessageW(window, TTM_SETMAXTIPWIDTH, 0, maxWidth);
}

void PointerTooltip::SetMaxWidth(int maxWidth) {
    if (mWindow) SendMessageW(static_cast<HWND>(mWindow), TTM_SETMAXTIPWIDTH, 0, maxWidth);
}

void PointerTooltip::Destroy() {
    if (mWindow) DestroyWindow(static_cast<HWND>(mWindow));
    mWindow = mOwner = nullptr;
    mText.clear();
}

bool PointerTooltip::SetText(std::wstring text) {
    // An unchanged text leaves a visible tip alone; true means the caller has to call Show again.
    if (text == mText) return false;
    Hide();
    mText = std::move(text);
    return true;
}

void PointerTooltip::Show() {
    if (!mWindow || mText.empty()) return;
    HWND window = static_cast<HWND>(mWindow);
    TOOLINFOW tool = toolOf(mOwner, mText);
    // SetText changed only mText, so the control learns of the new text here.
    SendMessageW(window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    POINT at{};
    GetCursorPos(&at);
    // Placed before it is activated, so the tip doesn't flash up at its previous position.
    SendMessageW(window, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x + kTooltipOffsetX, at.y + kTooltipOffsetY));
    SendMessageW(window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void PointerTooltip::Hide() {
    if (!mWindow) return;
    TOOLINFOW tool = toolOf(mOwner, mText);
    SendMessageW(static_cast<HWND>(mWindow), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}
