#pragma once
// How much memory the machine can still give without swapping.
#include <cstdint>
#include <optional>

namespace platform {

// [any thread] Bytes of physical memory available now (Linux: MemAvailable, counting the caches the kernel
// would drop; Windows: the available physical memory); empty when the system does not say.
std::optional<uint64_t> availablePhysicalMemory();

} // namespace platform
