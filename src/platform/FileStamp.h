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

// [loader|ui] The stamp of the file at `path`; empty when it cannot be had (missing, a folder, no access).
std::optional<FileStamp> fileStamp(const WideString& path);

} // namespace platform
