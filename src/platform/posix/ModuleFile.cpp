/*
 * Holds a module handle for whoever asks later, and separately finds the folder this code was
 * loaded from.
 */
#include "platform/ModuleFile.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <atomic>
#include <string>

namespace platform {

namespace {
std::atomic<void*> gModule{nullptr};
} // namespace

void rememberModuleHandle(void* handle) {
    gModule.store(handle);
}

void* moduleHandle() {
    return gModule.load();
}

WideString moduleFolder() {
    // The shared object (or program) that holds this very function.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&moduleFolder), &info) || !info.dli_fname) return {};
    char* resolved = realpath(info.dli_fname, nullptr);
    std::string path = resolved ? resolved : "";
    free(resolved);
    // Where the loader's name does not resolve, such as a bare program name looked up from another
    // directory, the running program's path stands in.
    if (path.empty()) {
        char self[PATH_MAX] = {};
        if (!realpath("/proc/self/exe", self)) return {};
        path = self;
    }
    const size_t cut = path.find_last_of('/');
    if (cut == std::string::npos) return {};
    // The slash stays on: /opt/a/b.so gives /opt/a/.
    return fromFileNameBytes(path.substr(0, cut + 1));
}

} // namespace platform
