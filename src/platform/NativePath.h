#pragma once
// Paths as the system's file functions take them.
#include "WideString.h"

#include <string>

namespace platform {

#ifdef _WIN32
using NativePathChar = wchar_t;
#else
using NativePathChar = char;
#endif
using NativePath = std::basic_string<NativePathChar>;

// [any thread] What the system's file functions are given for `path`, which stays as the user wrote it
// wherever it is shown or saved. Windows: the long form of an absolute path ("\\?\C:\..." or
// "\\?\UNC\server\share\..."), which no length limit applies to. Linux: the file name's bytes. Empty when
// `path` can name no file here (see toFileNameBytes; a NUL on Windows), so that every file function fails
// on it rather than opening another file.
NativePath toNativePath(const WideString& path);

} // namespace platform
