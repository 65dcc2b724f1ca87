#include "NeighbourPath.h"

#include "platform/DirectoryListing.h"
#include "platform/PathSeparator.h"

namespace {

bool isDriveDesignation(const WideString& folder) {
    if (folder.size() != 2 || folder[1] != u':') return false;
    const char16_t letter = folder[0];
    return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

} // namespace

WideString findNeighbourPath(const WideString& path, StepDirection direction) {
    const size_t separator = path.rfind(platform::kPathSeparator);
    const WideString directory = separator == WideString::npos ? path : path.substr(0, separator);
    if (directory.empty()) return {};

    // What each entry's name is joined onto. A drive designation alone ("D:") names that drive's current
    // folder, so a file in the drive's root is found by listing the root itself.
    const WideString prefix = directory + platform::kPathSeparator;
    const WideString& folder = isDriveDesignation(directory) ? prefix : directory;

    // Every entry path is prefix + name, so the given path can only equal one whose name is its last part;
    // a path without any separator equals no entry.
    const bool canMatch = separator != WideString::npos;
    const WideString currentName = canMatch ? path.substr(separator + 1) : WideString();

    // Next: the entry after the match. Previous: the entry before it, empty when the match is the first.
    WideString neighbourName;
    bool found = false;
    const auto visit = [&](const WideString& name) {
        if (name == u"." || name == u"..") return true;
        if (found) { // only Next goes on past the match
            neighbourName = name;
            return false;
        }
        found = canMatch && name == currentName;
        if (direction == StepDirection::Previous) {
            if (found) return false; // names are unique within a folder: the entry before is final
            neighbourName = name;
        }
        return true;
    };
    const platform::ListingResult listing = platform::listDirectory(folder, visit);
    if (listing == platform::ListingResult::OpenFailed || listing == platform::ListingResult::ReadFailed) {
        return path; // the slot keeps, and reloads, its file
    }
    return found && !neighbourName.empty() ? prefix + neighbourName : path;
}
