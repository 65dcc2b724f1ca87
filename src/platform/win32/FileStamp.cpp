#include "platform/FileStamp.h"

#include "platform/AudioFileLibraryName.h"

#include <windows.h>

namespace platform {

FileExamination examineFile(const WideString& path) {
    using Found = FileExamination::Found;
    if (path.empty()) return {Found::kNoFile, {}};
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(toNativePath(path).c_str(), GetFileExInfoStandard, &data)) {
        // Only these say that nothing is there; anything else (a sharing violation, a drive not ready, a
        // network error, no access) may pass.
        const DWORD error = GetLastError();
        const bool absent = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                            error == ERROR_INVALID_NAME || error == ERROR_INVALID_DRIVE ||
                            error == ERROR_BAD_PATHNAME || error == ERROR_FILENAME_EXCED_RANGE;
        return {absent ? Found::kNoFile : Found::kUnknown, {}};
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return {Found::kNoFile, {}};
    const auto join = [](DWORD high, DWORD low) {
        return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
    };
    return {Found::kFile,
            {join(data.nFileSizeHigh, data.nFileSizeLow),
             join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)}};
}

} // namespace platform
