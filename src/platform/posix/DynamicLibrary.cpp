/*
 * Wraps dlopen, dlsym and dlclose behind a handle.
 */
#include "platform/DynamicLibrary.h"

#include "platform/NativePath.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle loadLibrary(const WideString& path) {
    const NativePath native = toNativePath(path);
    // RTLD_NOW makes a library with unresolved symbols fail here, not at some later call into it.
    return native.empty() ? nullptr : dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL); // "" is the program
}

void* librarySymbol(LibraryHandle library, const char* name) {
    return dlsym(library, name);
}

void releaseLibrary(LibraryHandle library) {
    dlclose(library);
}

} // namespace platform
