#include "platform/DirectoryListing.h"

#include "platform/NativePath.h"

#include <windows.h>

namespace platform {

namespace {
// Closes the search handle however the listing ends, an exception from the visitor included.
class FindHandle {
  public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() { FindClose(handle_); }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

WideString nameOf(const WIN32_FIND_DATAW& data) {
    return WideString(reinterpret_cast<const char16_t*>(data.cFileName));
}
} // namespace

// [any thread]
ListingResult listDirectory(const WideString& folder,
                            const std::function<bool(const WideString& name)>& visit) {
    if (folder.empty()) return ListingResult::OpenFailed;
    std::wstring pattern = toNativePath(folder);
    if (pattern.empty()) return ListingResult::OpenFailed;
    // "D:" alone names the drive's current folder: its entries match "D:*", not "D:\*".
    if (pattern.back() != L'\\' && pattern.back() != L'/' && pattern.back() != L':') pattern += L'\\';
    pattern += L'*';

    WIN32_FIND_DATAW data;
    const HANDLE first =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (first == INVALID_HANDLE_VALUE) {
        // A folder without a single entry (possible only at a drive's root) is an empty listing.
        return GetLastError() == ERROR_FILE_NOT_FOUND ? ListingResult::Complete : ListingResult::OpenFailed;
    }
    const FindHandle search(first);
    do {
        if (!visit(nameOf(data))) return ListingResult::Stopped;
    } while (FindNextFileW(search.get(), &data));
    return GetLastError() == ERROR_NO_MORE_FILES ? ListingResult::Complete : ListingResult::ReadFailed;
}

std::optional<FolderVersion> folderVersion(const WideString& folder) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (folder.empty() || !GetFileAttributesExW(toNativePath(folder).c_str(), GetFileExInfoStandard, &data) ||
        !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    const auto ticks = [](const FILETIME& t) {
        return static_cast<int64_t>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime);
    };
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const int64_t settledBefore = ticks(now) - int64_t{2} * 10000000; // 100 ns ticks
    FolderVersion version;
    version.lastWrite = ticks(data.ftLastWriteTime);
    version.lastChange = ticks(data.ftCreationTime); // a folder put in the place of another
    version.settled = version.lastWrite < settledBefore;
    return version;
}

} // namespace platform
