#pragma once
// The listings of the folders stepped through last, each kept while its folder stays as it was: a press
// in a folder of 200,000 entries then costs one look at the folder, not a listing.
#include "platform/DirectoryListing.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// One folder's entries in listing order, "." and ".." left out, findable by name.
class FolderListing {
  public:
    // [loader] Lists `folder`; null when it cannot be listed to its end.
    static std::shared_ptr<const FolderListing> read(const WideString& folder);

    size_t size() const { return mEnds.size(); }
    std::u16string_view name(size_t i) const;
    std::optional<size_t> find(std::u16string_view name) const; // where `name` is in the listing

  private:
    std::u16string mNames;         // every name, one after another
    std::vector<uint32_t> mEnds;   // where each name ends in mNames (and the next begins)
    std::vector<uint32_t> mByName; // the positions in the order of their names, for a binary search
};

class FolderListings {
  public:
    // Folders kept at most: the slots' own few (a kit's folder, the one before it), a few MB each at
    // 200,000 entries.
    static constexpr size_t kKept = 4;

    // [loader, any number of threads] The listing of `folder`: the kept one while the folder is as it
    // was when that was read, else a new one (kept when the folder has settled). Null when `folder`
    // cannot be listed. Folders are read outside the lock, several at once.
    std::shared_ptr<const FolderListing> listing(const WideString& folder);

  private:
    struct Kept {
        WideString folder;
        platform::FolderVersion version;
        std::shared_ptr<const FolderListing> listing;
    };

    std::mutex mLock;
    std::list<Kept> mKept; // the most recently used first
};
