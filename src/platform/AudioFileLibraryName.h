#pragma once
// What differs between platforms in binding the audio-file library.
#include "WideString.h"
#include <string>

namespace platform {

#ifdef _WIN32
using NativePathChar = wchar_t;
#else
using NativePathChar = char;
#endif
using NativePath = std::basic_string<NativePathChar>;

// The library's file name, looked for beside the module.
WideString audioFileLibraryFileName();
// Name of the library's open-by-path function that takes a NativePath.
const char* audioFileLibraryOpenSymbol();
NativePath toNativePath(const WideString& path);

} // namespace platform
