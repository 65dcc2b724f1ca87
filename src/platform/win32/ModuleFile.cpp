#include "platform/ModuleFile.h"

#include <windows.h>

#include <atomic>
#include <string>

namespace platform {

namespace {
std::atomic<HMODULE> gModule{nullptr};
} // namespace

void rememberModuleHandle(void* handle) {
    gModule.store(static_cast<HMODULE>(handle));
}

void* moduleHandle() {
    return gModule.load();
}

WideString moduleFolder() {
    // Paths may exceed MAX_PATH; grow until the whole name fits.
    std::wstring path(512, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(gModule.load(), path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        if (path.size() >= 32768) return {};
        path.resize(path.size() * 2);
    }
    const size_t cut = path.find_last_of(L'\\');
    if (cut == std::wstring::npos) return {};
    return WideString(reinterpret_cast<const char16_t*>(path.data()), cut + 1);
}

} // namespace platform
