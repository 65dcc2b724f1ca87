#include "platform/AudioFileLibraryName.h"

namespace platform {

NativePath toNativePath(const WideString& path) {
    return toUtf8(path);
}

} // namespace platform
