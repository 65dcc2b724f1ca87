#pragma once
// What differs between platforms in binding the audio-file library.
#include "NativePath.h"
#include "WideString.h"

namespace platform {

// The library's file name, looked for beside the module, and the name of its open-by-path function,
// which takes a NativePath. Where kAudioFileLibraryFromSystem holds, the system's own copy (loaded by that
// name alone) serves when none lies beside the module: Linux desktops have libsndfile, Windows has none.
#ifdef _WIN32
constexpr char16_t kAudioFileLibraryFileName[] = u"sndfile.dll";
constexpr char kAudioFileLibraryOpenSymbol[] = "sf_wchar_open";
constexpr bool kAudioFileLibraryFromSystem = false;
#else
constexpr char16_t kAudioFileLibraryFileName[] = u"libsndfile.so.1";
constexpr bool kAudioFileLibraryFromSystem = true;
// The POSIX library has no wide-character open; it takes the file name's bytes.
constexpr char kAudioFileLibraryOpenSymbol[] = "sf_open";
#endif

} // namespace platform
