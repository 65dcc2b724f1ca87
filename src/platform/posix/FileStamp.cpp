#include "platform/FileStamp.h"

#include "platform/AudioFileLibraryName.h"

#include <sys/stat.h>

namespace platform {

std::optional<FileStamp> fileStamp(const WideString& path) {
    struct stat info;
    if (path.empty() || stat(toNativePath(path).c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return std::nullopt;
    return FileStamp{static_cast<int64_t>(info.st_size),
                     static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

} // namespace platform
