#pragma once
// Enumerating the entries of one folder, in the order the system's users know: on Windows as the file
// system delivers them, on Linux sorted by name (letter case aside, then exactly).
#include "WideString.h"
#include <functional>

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

} // namespace platform
