#include "platform/UserSettingsFile.h"

#include "platform/NativePath.h"

#include <windows.h>

namespace platform {

namespace {

class FileHandle {
  public:
    explicit FileHandle(HANDLE handle) : mHandle(handle) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return mHandle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return mHandle; }
    bool close() {
        const bool closed = !valid() || CloseHandle(mHandle);
        mHandle = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE mHandle;
};

} // namespace

WideString userSettingsPath(const std::string& product, const std::string& file) {
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (length <= 1) return {};
    std::wstring folder(length, L'\0');
    const DWORD copied = GetEnvironmentVariableW(L"APPDATA", folder.data(), length);
    if (copied == 0 || copied >= length) return {};
    folder.resize(copied);
    return WideString(folder.begin(), folder.end()) + u'\\' + fromUtf8(product) + u'\\' + fromUtf8(file);
}

std::optional<std::string> readSettingsFile(const WideString& path, size_t limit) {
    const NativePath native = toNativePath(path);
    if (native.empty()) return std::nullopt;
    FileHandle file(CreateFileW(native.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
        static_cast<uint64_t>(size.QuadPart) > limit)
        return std::nullopt;
    std::string contents(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!contents.empty() &&
        (!ReadFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &read, nullptr) ||
         read != contents.size()))
        return std::nullopt;
    return contents;
}

bool replaceSettingsFile(const WideString& path, const std::string& contents) {
    const NativePath native = toNativePath(path);
    const size_t separator = native.find_last_of(L'\\');
    if (native.empty() || separator == NativePath::npos) return false;
    const NativePath folder = native.substr(0, separator);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    // One temporary name per process: two programs that save at once each rename a whole file.
    const NativePath temporary = native + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    FileHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    DWORD written = 0;
    const bool complete =
        contents.empty() ||
        (WriteFile(file.get(), contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
         written == contents.size());
    if (file.close() && complete && MoveFileExW(temporary.c_str(), native.c_str(), MOVEFILE_REPLACE_EXISTING))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

} // namespace platform
