#include "platform/DirectoryListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {
// Closes the stream however the listing ends, an exception from the visitor included.
class DirectoryStream {
  public:
    explicit DirectoryStream(DIR* stream) : stream_(stream) {}
    ~DirectoryStream() { closedir(stream_); }
    DirectoryStream(const DirectoryStream&) = delete;
    DirectoryStream& operator=(const DirectoryStream&) = delete;
    DIR* get() const { return stream_; }

  private:
    DIR* stream_;
};

// The lower-case letter of the Latin-1, Greek and Cyrillic capitals; any other unit as it is.
char16_t lowerCase(char16_t unit) {
    if ((unit >= u'A' && unit <= u'Z') || (unit >= 0xC0 && unit <= 0xDE && unit != 0xD7) ||
        (unit >= 0x391 && unit <= 0x3AB && unit != 0x3A2) || (unit >= 0x410 && unit <= 0x42F))
        return static_cast<char16_t>(unit + 0x20);
    if (unit >= 0x400 && unit <= 0x40F) return static_cast<char16_t>(unit + 0x50);
    return unit;
}

struct Entry {
    WideString folded; // compared first: names that differ in letter case only sit together
    std::string name;  // then the bytes as stored, so that the order is total and stable
};
} // namespace

// [UI] readdir delivers entries in an order of the file system's own (hash order on ext4), which no user
// would recognise: the entries are visited sorted by name, letter case aside, as file managers show them.
ListingResult listDirectory(const WideString& folder,
                            const std::function<bool(const WideString& name)>& visit) {
    if (folder.empty()) return ListingResult::OpenFailed;
    DIR* opened = opendir(toUtf8(folder).c_str());
    if (opened == nullptr) return ListingResult::OpenFailed;
    std::vector<Entry> entries;
    {
        const DirectoryStream stream(opened);
        for (;;) {
            errno = 0; // readdir signals the end and a failure alike with null; only errno tells them apart
            const dirent* entry = readdir(stream.get());
            if (entry == nullptr) {
                if (errno != 0) return ListingResult::ReadFailed;
                break;
            }
            Entry e{fromUtf8(entry->d_name), entry->d_name};
            std::transform(e.folded.begin(), e.folded.end(), e.folded.begin(), lowerCase);
            entries.push_back(std::move(e));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    for (const Entry& entry : entries)
        if (!visit(fromUtf8(entry.name))) return ListingResult::Stopped;
    return ListingResult::Complete;
}

} // namespace platform
