#pragma once
// What tells one version of a file from the next without reading it: its size and last-write time.
#include "WideString.h"

#include <cstdint>
#include <optional>

namespace platform {

struct FileStamp {
    int64_t size = 0;
    int64_t lastWrite = 0; // in the system's own units; only compared for equality

    bool operator==(const FileStamp& other) const {
        return size == other.size && lastWrite == other.lastWrite;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// What looking at a path found. A passing failure (a drive spinning up, a share reconnecting, a sharing
// violation, no access) is told apart from a path that names no file.
struct FileExamination {
    enum class Found : uint8_t {
        kFile,    // a file, of `stamp`
        kNoFile,  // nothing at the path, or a folder
        kUnknown, // the path could not be examined now
    };
    Found found = Found::kNoFile;
    FileStamp stamp; // kFile only

    bool operator==(const FileExamination& other) const {
        return found == other.found && (found != Found::kFile || stamp == other.stamp);
    }
    bool operator!=(const FileExamination& other) const { return !(*this == other); }
};

// [loader|ui] Looks at the file at `path`; an empty path names no file.
FileExamination examineFile(const WideString& path);

// [loader|ui] The stamp of the file at `path`; empty when it cannot be had (missing, a folder, no access).
inline std::optional<FileStamp> fileStamp(const WideString& path) {
    const FileExamination examined = examineFile(path);
    if (examined.found != FileExamination::Found::kFile) return std::nullopt;
    return examined.stamp;
}

} // namespace platform
