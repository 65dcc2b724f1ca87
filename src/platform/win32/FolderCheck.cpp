#include "platform/FolderCheck.h"

#include "platform/NativePath.h"

#include <windows.h>

namespace platform {

bool isFolder(const WideString& path) {
    if (path.empty()) return false;
    const DWORD attributes = GetFileAttributesW(toNativePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace platform
