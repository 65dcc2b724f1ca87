#pragma once
// The user of a Windows test, on a thread of its own: finds the file-open dialog of this process, reads
// what it lists, types a name and presses Open, or presses Cancel. The thread that shows the dialog (the
// UI thread) only dispatches messages meanwhile. Every wait lasts until a condition holds, at most
// kPatience, so a test fails rather than hangs.
#include "editor_wine_desktop.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <commctrl.h>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace file_dialog_user {

using editor_desktop::enterUiApartment;
using editor_desktop::kPatience;
using editor_desktop::waitUntil;

constexpr int kFileNameEdit = 1152;
constexpr int kFileTypeCombo = 1136;

inline std::wstring classOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// A visible dialog-class window of this process other than `except`: the file dialog, or a message box.
inline HWND findOwnDialog(HWND except = nullptr) {
    struct Search {
        HWND except;
        HWND found = nullptr;
    } search{except};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (window == s.except || process != GetCurrentProcessId() || !IsWindowVisible(window) ||
                classOf(window) != L"#32770")
                return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND findDescendant(HWND parent, const wchar_t* className) {
    struct Search {
        const wchar_t* className;
        HWND found = nullptr;
    } search{className};
    EnumChildWindows(
        parent,
        [](HWND window, LPARAM param) -> BOOL {
            auto& s = *reinterpret_cast<Search*>(param);
            if (classOf(window) != s.className) return TRUE;
            s.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The names a list view shows now.
inline std::vector<std::wstring> viewItems(HWND list) {
    std::vector<std::wstring> items;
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

// The names the dialog lists once its view has filled (empty if it never does). `stop` ends the wait
// early.
inline std::vector<std::wstring> dialogItems(
    HWND dialog, const std::function<bool()>& stop = [] { return false; }) {
    HWND list = nullptr;
    std::vector<std::wstring> items;
    waitUntil([&] { return stop() || (list = findDescendant(dialog, L"SysListView32")) != nullptr; });
    if (list) waitUntil([&] { return stop() || !(items = viewItems(list)).empty(); });
    return items;
}

inline bool contains(const std::vector<std::wstring>& items, const std::wstring& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

// Whether the dialog lists a file, with or without its extension shown.
inline bool listsFile(const std::vector<std::wstring>& items, const std::wstring& name) {
    return contains(items, name) || contains(items, name.substr(0, name.rfind(L'.')));
}

inline void press(HWND dialog, int button) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

// Types a name into the dialog and presses Open, or presses Cancel; true once the dialog has closed.
inline bool answer(HWND dialog, const std::optional<std::wstring>& name) {
    if (name) {
        SendMessageW(GetDlgItem(dialog, kFileNameEdit), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(name->c_str()));
        press(dialog, IDOK);
    } else {
        press(dialog, IDCANCEL);
    }
    return waitUntil([&] { return !IsWindow(dialog); });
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

// Runs `user` on a second thread, then `input` on this one (mouse input, which may dispatch messages),
// then dispatches messages until the user is done and `handled` holds (what they did has had its
// effect), at most kPatience; returns whether it holds. Every wait of the user is bounded, so this ends.
template <typename Handled>
bool whileUserActs(const std::function<void()>& user, const std::function<void()>& input, Handled handled) {
    std::atomic<bool> done{false};
    std::thread hands([&] {
        user();
        closeStrayDialogs();
        done = true;
    });
    input();
    const bool result = editor_desktop::pumpUntil([&] { return done && handled(); });
    hands.join();
    return result;
}

// While it lives, presses Cancel on every dialog of this process that shows, so that one opened by
// mistake cannot block the UI thread; counts them.
class StrayDialogGuard {
  public:
    StrayDialogGuard() : thread_([this] { run(); }) {}
    ~StrayDialogGuard() {
        stop_ = true;
        thread_.join();
    }
    StrayDialogGuard(const StrayDialogGuard&) = delete;
    StrayDialogGuard& operator=(const StrayDialogGuard&) = delete;
    int count() const { return count_; }

  private:
    void run() {
        for (;;) {
            HWND dialog = nullptr;
            waitUntil([&] { return stop_ || (dialog = findOwnDialog()) != nullptr; });
            if (stop_) return;
            if (!dialog) continue;
            ++count_;
            answer(dialog, std::nullopt);
        }
    }

    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::thread thread_; // last: it starts once the members it uses exist
};

} // namespace file_dialog_user
