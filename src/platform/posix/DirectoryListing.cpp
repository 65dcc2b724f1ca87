#include "platform/DirectoryListing.h"

#include <cerrno>
#include <dirent.h>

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
} // namespace

// [UI]
ListingResult listDirectory(const WideString& folder,
                            const std::function<bool(const WideString& name)>& visit) {
    if (folder.empty()) return ListingResult::OpenFailed;
    DIR* opened = opendir(toUtf8(folder).c_str());
    if (opened == nullptr) return ListingResult::OpenFailed;
    const DirectoryStream stream(opened);
    for (;;) {
        errno = 0; // readdir signals the end and a failure alike with null; only errno tells them apart
        const dirent* entry = readdir(stream.get());
        if (entry == nullptr) return errno == 0 ? ListingResult::Complete : ListingResult::ReadFailed;
        if (!visit(fromUtf8(entry->d_name))) return ListingResult::Stopped;
    }
}

} // namespace platform
