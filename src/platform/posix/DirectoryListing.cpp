#include "platform/DirectoryListing.h"

#include "platform/NativePath.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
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

// [any thread] readdir delivers entries in an order of the file system's own (hash order on ext4), which
// no user would recognise: the entries are visited sorted by name, letter case aside, as file managers
// show them.
ListingResult listDirectory(const WideString& folder,
                            const std::function<bool(const WideString& name)>& visit) {
    if (folder.empty()) return ListingResult::OpenFailed;
    DIR* opened = opendir(toNativePath(folder).c_str());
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
            Entry e{fromFileNameBytes(entry->d_name), entry->d_name};
            std::transform(e.folded.begin(), e.folded.end(), e.folded.begin(), lowerCase);
            entries.push_back(std::move(e));
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folded != b.folded ? a.folded < b.folded : a.name < b.name;
    });
    for (const Entry& entry : entries)
        if (!visit(fromFileNameBytes(entry.name))) return ListingResult::Stopped;
    return ListingResult::Complete;
}

std::optional<FolderVersion> folderVersion(const WideString& folder) {
    struct stat info;
    if (folder.empty() || stat(toNativePath(folder).c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    const auto nanoseconds = [](const timespec& t) {
        return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
    };
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const int64_t settledBefore = nanoseconds(now) - int64_t{2} * 1000000000;
    FolderVersion version;
    version.device = static_cast<uint64_t>(info.st_dev);
    version.node = static_cast<uint64_t>(info.st_ino);
    version.lastWrite = nanoseconds(info.st_mtim);
    version.lastChange = nanoseconds(info.st_ctim);
    version.settled = version.lastWrite < settledBefore;
    return version;
}

} // namespace platform
