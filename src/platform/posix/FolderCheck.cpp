/*
 * Tells whether a path names an existing directory, symbolic links followed; a failed stat counts
 * as no.
 */
#include "platform/FolderCheck.h"

#include "platform/NativePath.h"

#include <sys/stat.h>

namespace platform {

bool isFolder(const WideString& path) {
    struct stat info;
    return !path.empty() && stat(toNativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace platform
