#include "platform/ModuleThread.h"

#include <windows.h>

#include <memory>
#include <new>

namespace platform {

namespace {

struct Start {
    std::function<void()> body;
    HMODULE module;
};

DWORD WINAPI run(LPVOID argument) {
    HMODULE module;
    {
        std::unique_ptr<Start> start(static_cast<Start*>(argument));
        module = start->module;
        start->body();
    }
    // The system frees the module and ends the thread: no instruction of ours runs after the module goes.
    if (module) FreeLibraryAndExitThread(module, 0);
    return 0;
}

} // namespace

bool ModuleThread::start(std::function<void()> body) {
    detach();
    std::unique_ptr<Start> start(new (std::nothrow) Start{std::move(body), nullptr});
    if (!start) return false;
    // A reference of the thread's own on the module holding this code.
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&run),
                            &start->module))
        start->module = nullptr;
    const HMODULE module = start->module;
    const HANDLE thread = CreateThread(nullptr, 0, run, start.get(), 0, nullptr);
    if (!thread) {
        if (module) FreeLibrary(module);
        return false;
    }
    start.release(); // the thread's now
    mHandle = reinterpret_cast<uint64_t>(thread);
    return true;
}

void ModuleThread::join() {
    if (!mHandle) return;
    const HANDLE thread = reinterpret_cast<HANDLE>(mHandle);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    mHandle = 0;
}

void ModuleThread::detach() {
    if (!mHandle) return;
    CloseHandle(reinterpret_cast<HANDLE>(mHandle));
    mHandle = 0;
}

} // namespace platform
