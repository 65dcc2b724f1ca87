#pragma once
// Enumerating the entries of one folder, in the order the system's users know: on Windows as the file
// system delivers them, on Linux sorted by name (letter case aside, then exactly).
#include "WideString.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace platform {

enum class ListingResult {
    Complete,   // every entry was visited
    Stopped,    // the visitor asked to stop
    OpenFailed, // the folder could not be opened for listing
    ReadFailed, // the listing broke off before its end
};

// Calls visit(name) for each entry's bare name, "." and ".." included; return false from visit to stop.
// The listing handle is closed before this returns, on every path.
ListingResult listDirectory(const WideString& folder,
                            const std::function<bool(const WideString& name)>& visit);

// What tells one state of a folder's entries from the next without listing it: which folder the path
// names, and the times its entries last changed (an entry made, removed or renamed changes them).
struct FolderVersion {
    uint64_t device = 0, node = 0;         // which folder (Windows: 0, 0)
    int64_t lastWrite = 0, lastChange = 0; // in the system's own units
    // The last write lies further back than file systems' coarsest resolution (2 s, and Linux stamps
    // with a clock of a few milliseconds): a change made from now on shows as a new version, which a
    // change within the tick of the last one would not.
    bool settled = false;

    bool operator==(const FolderVersion& other) const {
        return device == other.device && node == other.node && lastWrite == other.lastWrite &&
               lastChange == other.lastChange;
    }
};

// [any thread] One cheap look at `folder` (no listing); empty when it cannot be had.
std::optional<FolderVersion> folderVersion(const WideString& folder);

} // namespace platform
