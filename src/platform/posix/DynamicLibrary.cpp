#include "platform/DynamicLibrary.h"

#include <dlfcn.h>

namespace platform {

LibraryHandle loadLibrary(const WideString& path) {
    return dlopen(toUtf8(path).c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* librarySymbol(LibraryHandle library, const char* name) {
    return dlsym(library, name);
}

void releaseLibrary(LibraryHandle library) {
    dlclose(library);
}

} // namespace platform
