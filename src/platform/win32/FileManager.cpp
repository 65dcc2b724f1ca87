#include "platform/FileManager.h"

#include "platform/NativePath.h"

#include <windows.h>

#include <string>

namespace platform {

void showInFileManager(const WideString& path) {
    // Explorer takes the path as the user wrote it (not the long \\?\ form), with Windows' separators.
    std::wstring shown(reinterpret_cast<const wchar_t*>(path.data()), path.size());
    for (wchar_t& c : shown)
        if (c == L'/') c = L'\\';
    const DWORD attributes = GetFileAttributesW(toNativePath(path).c_str());
    std::wstring arguments;
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        arguments = L"/select,\"" + shown + L"\"";
    } else {
        const size_t cut = shown.find_last_of(L'\\');
        if (cut == std::wstring::npos) return;
        // A drive's root keeps its separator, unquoted: a quote after a backslash would be taken as text.
        arguments = shown[cut - (cut > 0 ? 1 : 0)] == L':' ? shown.substr(0, cut + 1)
                                                           : L"\"" + shown.substr(0, cut) + L"\"";
    }
    // By its full path, never found through the search path.
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return;
    const std::wstring program = std::wstring(windows, length) + L"\\explorer.exe";
    std::wstring commandLine = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

} // namespace platform
