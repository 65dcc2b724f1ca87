#include "platform/AudioFileLibraryName.h"

namespace platform {

NativePath toNativePath(const WideString& path) {
    return NativePath(reinterpret_cast<const wchar_t*>(path.data()), path.size());
}

} // namespace platform
