#include "platform/FileStamp.h"

#include "platform/AudioFileLibraryName.h"

#include <errno.h>
#include <sys/stat.h>

namespace platform {

FileExamination examineFile(const WideString& path) {
    using Found = FileExamination::Found;
    if (path.empty()) return {Found::kNoFile, {}};
    struct stat info;
    if (stat(toNativePath(path).c_str(), &info) != 0) {
        // Only these say that nothing is there; anything else (EIO, EACCES, ETIMEDOUT, ENOMEM...) may pass.
        const bool absent = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP;
        return {absent ? Found::kNoFile : Found::kUnknown, {}};
    }
    if (S_ISDIR(info.st_mode)) return {Found::kNoFile, {}};
    return {Found::kFile,
            {static_cast<int64_t>(info.st_size),
             static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec}};
}

} // namespace platform
