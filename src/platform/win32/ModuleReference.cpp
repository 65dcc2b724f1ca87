#include "platform/ModuleReference.h"

#include <windows.h>

#include <new>

namespace platform {

namespace {

constexpr UINT kAnswerPatienceMs = 60 * 1000;

struct Handover {
    HMODULE module;
    DWORD thread;
};

// A top-level window of the thread, null when it has none.
HWND windowOfThread(DWORD thread) {
    HWND found = nullptr;
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM param) -> BOOL {
            *reinterpret_cast<HWND*>(param) = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

DWORD WINAPI releaseOnceBack(void* parameter) {
    const Handover handover = *static_cast<Handover*>(parameter);
    delete static_cast<Handover*>(parameter);
    HWND window = windowOfThread(handover.thread);
    DWORD_PTR ignored = 0;
    if (window && SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerPatienceMs, &ignored))
        FreeLibraryAndExitThread(handover.module, 0);
    return 0; // the reference is kept: the module stays loaded
}

} // namespace

ModuleReference::ModuleReference() {
    HMODULE module = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                           reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&releaseOnceBack)), &module))
        mModule = module;
}

ModuleReference::~ModuleReference() {
    if (!mModule) return;
    auto* handover = new (std::nothrow) Handover{static_cast<HMODULE>(mModule), GetCurrentThreadId()};
    HANDLE thread = handover ? CreateThread(nullptr, 0, releaseOnceBack, handover, 0, nullptr) : nullptr;
    if (thread) {
        CloseHandle(thread);
        return;
    }
    delete handover; // no thread: the reference is kept
}

} // namespace platform
