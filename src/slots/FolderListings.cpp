#include "FolderListings.h"

#include <algorithm>
#include <limits>

std::shared_ptr<const FolderListing> FolderListing::read(const WideString& folder) {
    auto listing = std::make_shared<FolderListing>();
    bool fits = true;
    const auto visit = [&](const WideString& name) {
        if (name == u"." || name == u"..") return true;
        fits = listing->mNames.size() + name.size() <= std::numeric_limits<uint32_t>::max();
        if (!fits) return false;
        listing->mNames += name;
        listing->mEnds.push_back(static_cast<uint32_t>(listing->mNames.size()));
        return true;
    };
    if (platform::listDirectory(folder, visit) != platform::ListingResult::Complete || !fits) return nullptr;
    listing->mNames.shrink_to_fit();
    listing->mEnds.shrink_to_fit();
    std::vector<uint32_t>& byName = listing->mByName;
    byName.resize(listing->size());
    for (size_t i = 0; i < byName.size(); ++i)
        byName[i] = static_cast<uint32_t>(i);
    std::sort(byName.begin(), byName.end(),
              [&](uint32_t a, uint32_t b) { return listing->name(a) < listing->name(b); });
    return listing;
}

std::u16string_view FolderListing::name(size_t i) const {
    const uint32_t begin = i == 0 ? 0 : mEnds[i - 1];
    return std::u16string_view(mNames).substr(begin, mEnds[i] - begin);
}

std::optional<size_t> FolderListing::find(std::u16string_view wanted) const {
    const auto at = std::lower_bound(mByName.begin(), mByName.end(), wanted,
                                     [&](uint32_t i, std::u16string_view n) { return name(i) < n; });
    if (at == mByName.end() || name(*at) != wanted) return std::nullopt;
    return *at;
}

std::shared_ptr<const FolderListing> FolderListings::listing(const WideString& folder) {
    // Looked at before the listing is read: a change made while it is read makes a newer version.
    const std::optional<platform::FolderVersion> version = platform::folderVersion(folder);
    const bool keepable = version && version->settled;
    if (keepable) {
        const std::lock_guard<std::mutex> guard(mLock);
        const auto kept =
            std::find_if(mKept.begin(), mKept.end(), [&](const Kept& k) { return k.folder == folder; });
        if (kept != mKept.end() && kept->version == *version) {
            mKept.splice(mKept.begin(), mKept, kept);
            return kept->listing;
        }
    }
    std::shared_ptr<const FolderListing> listing = FolderListing::read(folder);
    if (!listing || !keepable) return listing;
    std::list<Kept> dropped; // freed after the lock is let go
    {
        const std::lock_guard<std::mutex> guard(mLock);
        for (auto k = mKept.begin(); k != mKept.end();) {
            const auto next = std::next(k);
            if (k->folder == folder) dropped.splice(dropped.end(), mKept, k);
            k = next;
        }
        mKept.push_front(Kept{folder, *version, listing});
        if (mKept.size() > kKept) dropped.splice(dropped.end(), mKept, std::prev(mKept.end()));
    }
    return listing;
}
