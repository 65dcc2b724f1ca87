#include "FileVersion.h"

#include "platform/WideString.h"

#include <windows.h>

#include <vector>

namespace host {

namespace {
std::wstring wide(const WideString& text) {
    return std::wstring(text.begin(), text.end());
}
} // namespace

std::string productVersionOf(const std::string& path) {
    const std::wstring file = wide(platform::fromUtf8(path));
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return {};
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return {};

    // The strings of the resource's first language and code page.
    struct Translation {
        WORD language;
        WORD codePage;
    }* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translations),
                        &length) ||
        length < sizeof(Translation))
        return {};
    wchar_t key[64];
    swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\ProductVersion", translations[0].language,
             translations[0].codePage);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(block.data(), key, reinterpret_cast<void**>(&value), &length) || length == 0)
        return {};
    std::wstring text(value, length);
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return platform::toUtf8(WideString(text.begin(), text.end()));
}

} // namespace host
