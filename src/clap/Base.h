#pragma once
// The CLAP ABI's foundation: the version record, identifiers and the sizes of fixed text fields.
// Declared from the public ABI facts. CLAP is a C ABI: every record here is a plain struct whose
// members, function pointers included, are in the ABI's order; x86-64 has one calling convention on
// each system, so the pointers carry none.
//
// Threads named beside each call: [main] the host's main thread, [audio] the thread that calls
// process(), [any] any thread.
#include <cstdint>

namespace clap {

struct Version {
    uint32_t major;
    uint32_t minor;
    uint32_t revision;
};

// The version these declarations follow; hosts and plug-ins of any 1.x understand each other.
constexpr Version kVersion{1, 2, 2};
constexpr bool isCompatible(const Version& version) {
    return version.major >= 1;
}

using Id = uint32_t;
constexpr Id kInvalidId = UINT32_MAX;

// Sizes of the zero-terminated text fields of records.
constexpr uint32_t kNameSize = 256;
constexpr uint32_t kPathSize = 1024;

} // namespace clap
