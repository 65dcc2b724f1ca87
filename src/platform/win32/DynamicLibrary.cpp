#include "platform/DynamicLibrary.h"

#include "platform/NativePath.h"

#include <windows.h>

namespace platform {

LibraryHandle loadLibrary(const WideString& path) {
    const NativePath native = toNativePath(path);
    return native.empty() ? nullptr : LoadLibraryW(native.c_str());
}

void* librarySymbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void releaseLibrary(LibraryHandle library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace platform
