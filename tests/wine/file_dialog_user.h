#pragma once
// The user of a Windows test, on a thread of its own: waits for the file-open dialog of this process,
// reads what it lists, types a name and presses Open, or presses Cancel. The thread that shows the
// dialog (the UI thread) only dispatches messages meanwhile; every wait here has a limit, so a test
// fails rather than hangs.
#include "editor_wine_desktop.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <commctrl.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace file_dialog_user {

constexpr int kDialogWaitMs = 20000;

template <typename Condition> bool waitUntil(Condition condition, int milliseconds) {
    const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(milliseconds);
    do {
        if (condition()) return true;
        Sleep(20);
    } while (GetTickCount64() < end);
    return condition();
}

inline std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A visible dialog of this process (the file-open dialog; a message box would be one too).
inline HWND findOwnDialog() {
    HWND found = nullptr;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || !IsWindowVisible(window) || classOf(window) != L"#32770")
                return TRUE;
            *reinterpret_cast<HWND*>(param) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// The dialog once it shows, or null after kDialogWaitMs.
inline HWND waitForDialog() {
    HWND dialog = nullptr;
    waitUntil([&] { return (dialog = findOwnDialog()) != nullptr; }, kDialogWaitMs);
    if (dialog) // away from the editor, whose pixels are read meanwhile
        SetWindowPos(dialog, nullptr, 1150, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return dialog;
}

// The names the dialog lists once it has filled its view.
inline std::vector<std::wstring> dialogItems(HWND dialog) {
    HWND list = nullptr;
    EnumChildWindows(
        dialog,
        [](HWND window, LPARAM param) -> BOOL {
            if (classOf(window) != L"SysListView32") return TRUE;
            *reinterpret_cast<HWND*>(param) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&list));
    std::vector<std::wstring> items;
    if (!list) return items;
    waitUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) > 0; }, 3000);
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        LVITEMW item{};
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        items.emplace_back(text);
    }
    return items;
}

// Whether the dialog lists a file, with or without the extension shown.
inline bool lists(const std::vector<std::wstring>& items, const std::wstring& stem) {
    for (const std::wstring& item : items)
        if (item == stem || item == stem + L".wav") return true;
    return false;
}

inline void press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// Types a name into the dialog and presses Open, or presses Cancel; true once the dialog has closed.
inline bool answer(HWND dialog, const std::optional<std::wstring>& name) {
    constexpr int kFileNameEdit = 1152;
    if (name) {
        SendMessageW(GetDlgItem(dialog, kFileNameEdit), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(name->c_str()));
        press(dialog, IDOK);
    } else {
        press(dialog, IDCANCEL);
    }
    return waitUntil([&] { return !IsWindow(dialog); }, 5000);
}

// Whatever went wrong, no dialog may stay open: the UI thread would never leave it.
inline void closeStrayDialogs() {
    for (int attempt = 0; attempt < 20; ++attempt) {
        HWND dialog = findOwnDialog();
        if (!dialog) return;
        ADD_FAILURE() << "a dialog was left open";
        answer(dialog, std::nullopt);
    }
}

// Runs `user` on a second thread while this thread dispatches messages, then a little longer so that
// the last input is handled. Every wait of the user is bounded, so this ends.
inline void whileUserActs(const std::function<void()>& user) {
    std::atomic<bool> done{false};
    std::thread hands([&] {
        user();
        closeStrayDialogs();
        done = true;
    });
    while (!done)
        editor_desktop::pumpFor(10);
    hands.join();
    editor_desktop::pumpFor(150);
}

} // namespace file_dialog_user
