#include "MessageBoxWatcher.h"

#include "platform/WideString.h"

#include <windows.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace host {

namespace {

constexpr int kMessageBoxTextId = 0xFFFF; // the static control that holds a message box's text
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return platform::toUtf8(WideString(text.begin(), text.end()));
}

BOOL CALLBACK collectOwnDialogs(HWND window, LPARAM param) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t className[16] = {};
    if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
        GetClassNameW(window, className, 16) > 0 && lstrcmpW(className, L"#32770") == 0) {
        reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
    }
    return TRUE;
}

} // namespace

struct MessageBoxWatcher::Impl {
    std::function<void(const SeenMessageBox&)> onSeen;
    std::atomic<bool> stop{false};
    std::set<HWND> answered;
    std::thread thread;

    void watch() {
        while (!stop.load()) {
            std::vector<HWND> dialogs;
            EnumWindows(collectOwnDialogs, reinterpret_cast<LPARAM>(&dialogs));
            for (HWND dialog : dialogs) {
                HWND textControl = GetDlgItem(dialog, kMessageBoxTextId);
                if (!textControl || !answered.insert(dialog).second) continue;
                onSeen({windowText(dialog), windowText(textControl)});
                PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
            }
            // A closed box's handle may be reused by a later one.
            for (auto it = answered.begin(); it != answered.end();) {
                it = IsWindow(*it) ? std::next(it) : answered.erase(it);
            }
            std::this_thread::sleep_for(kPollInterval);
        }
    }
};

MessageBoxWatcher::MessageBoxWatcher(std::function<void(const SeenMessageBox&)> onSeen) : impl_(new Impl) {
    impl_->onSeen = std::move(onSeen);
    // The first call into the window system sets up its display driver. Under Wine without a display,
    // two threads doing that at once (this one loading the plug-in, the watcher enumerating windows)
    // deadlock: this thread goes first.
    GetDesktopWindow();
    impl_->thread = std::thread([this] { impl_->watch(); });
}

MessageBoxWatcher::~MessageBoxWatcher() {
    impl_->stop.store(true);
    impl_->thread.join();
}

} // namespace host
