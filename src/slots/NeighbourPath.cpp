#include "NeighbourPath.h"

#include "FolderListings.h"

#include "platform/PathSeparator.h"

namespace {

bool isDriveDesignation(const WideString& folder) {
    if (folder.size() != 2 || folder[1] != u':') return false;
    const char16_t letter = folder[0];
    return (letter >= u'A' && letter <= u'Z') || (letter >= u'a' && letter <= u'z');
}

} // namespace

WideString findNeighbourPath(FolderListings& listings, const WideString& path, StepDirection direction) {
    const size_t separator = path.rfind(platform::kPathSeparator);
    const WideString directory = separator == WideString::npos ? path : path.substr(0, separator);
    if (directory.empty()) return {};
    // Every entry path is prefix + name, so a path without any separator equals no entry.
    if (separator == WideString::npos) return path;

    // What each entry's name is joined onto. A drive designation alone ("D:") names that drive's current
    // folder, so a file in the drive's root is found by listing the root itself.
    const WideString prefix = directory + platform::kPathSeparator;
    const WideString& folder = isDriveDesignation(directory) ? prefix : directory;

    // A folder that cannot be listed: the slot keeps, and reloads, its file.
    const std::shared_ptr<const FolderListing> listing = listings.listing(folder);
    if (!listing) return path;
    const std::optional<size_t> at = listing->find(std::u16string_view(path).substr(separator + 1));
    if (!at) return path;
    if (direction == StepDirection::Previous)
        return *at == 0 ? path : prefix + WideString(listing->name(*at - 1));
    return *at + 1 == listing->size() ? path : prefix + WideString(listing->name(*at + 1));
}

WideString findNeighbourPath(const WideString& path, StepDirection direction) {
    static FolderListings listings;
    return findNeighbourPath(listings, path, direction);
}
