#include "platform/AvailableMemory.h"

#include <windows.h>

namespace platform {

std::optional<uint64_t> availablePhysicalMemory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status)) return std::nullopt;
    return status.ullAvailPhys;
}

} // namespace platform
