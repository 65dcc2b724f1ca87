#include "platform/AudioFileLibraryName.h"

namespace platform {

WideString audioFileLibraryFileName() {
    return u"sndfile.dll";
}

const char* audioFileLibraryOpenSymbol() {
    return "sf_wchar_open";
}

NativePath toNativePath(const WideString& path) {
    return NativePath(reinterpret_cast<const wchar_t*>(path.data()), path.size());
}

} // namespace platform
