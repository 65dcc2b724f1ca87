#include "platform/DynamicLibrary.h"

#include <windows.h>

namespace platform {

LibraryHandle loadLibrary(const WideString& path) {
    return LoadLibraryW(reinterpret_cast<const wchar_t*>(path.c_str()));
}

void* librarySymbol(LibraryHandle library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void releaseLibrary(LibraryHandle library) {
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace platform
