#include "platform/DirectoryListing.h"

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

// [UI]
ListingResult listDirectory(const WideString& folder,
                            const std::function<bool(const WideString& name)>& visit) {
    if (folder.empty()) return ListingResult::OpenFailed;
    std::wstring pattern(reinterpret_cast<const wchar_t*>(folder.data()), folder.size());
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

} // namespace platform
