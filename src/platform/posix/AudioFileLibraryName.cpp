#include "platform/AudioFileLibraryName.h"

namespace platform {

WideString audioFileLibraryFileName() {
    return u"libsndfile.so.1";
}

// The POSIX library has no wide-character open; it takes UTF-8 paths.
const char* audioFileLibraryOpenSymbol() {
    return "sf_open";
}

NativePath toNativePath(const WideString& path) {
    return toUtf8(path);
}

} // namespace platform
