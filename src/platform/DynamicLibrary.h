#pragma once
// Loading a shared library by path at run time and looking up its functions by name.
#include "WideString.h"

namespace platform {

using LibraryHandle = void*;

LibraryHandle loadLibrary(const WideString& path);            // null on failure
void* librarySymbol(LibraryHandle library, const char* name); // null when absent
void releaseLibrary(LibraryHandle library);

} // namespace platform
