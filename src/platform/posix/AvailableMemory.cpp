#include "platform/AvailableMemory.h"

#include <cstdio>
#include <unistd.h>

namespace platform {

std::optional<uint64_t> availablePhysicalMemory() {
    if (FILE* meminfo = std::fopen("/proc/meminfo", "r")) {
        char line[128];
        unsigned long long kibibytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kibibytes) == 1;
        std::fclose(meminfo);
        if (found) return static_cast<uint64_t>(kibibytes) * 1024;
    }
    // Kernels before 3.14 do not say what the caches would give back: free pages alone, the safe side.
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize <= 0) return std::nullopt;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

} // namespace platform
