/*
 * Converts a path to file name bytes, empty when that fails.
 */
#include "platform/NativePath.h"

namespace platform {

NativePath toNativePath(const WideString& path) {
    return toFileNameBytes(path).value_or(NativePath());
}

} // namespace platform
