#include "FolderAudioFiles.h"

#include "AudioFilePattern.h"
#include "platform/FolderCheck.h"
#include "platform/PathSeparator.h"
#include "slots/FolderListings.h"

namespace {

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

} // namespace

bool hasAudioFileExtension(std::u16string_view name) {
    const size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos || dot == 0) return false;
    const std::u16string_view extension = name.substr(dot + 1);
    // The pattern is "*.wav;*.aif;...": each extension between "*." and ";".
    for (const wchar_t* p = kAudioFilePattern; *p;) {
        p += 2; // "*."
        size_t i = 0;
        bool same = true;
        for (; p[i] && p[i] != L';'; ++i)
            same = same && i < extension.size() && lower(extension[i]) == static_cast<char16_t>(p[i]);
        if (same && i == extension.size()) return true;
        p += i;
        if (*p == L';') ++p;
    }
    return false;
}

std::vector<WideString> audioFilesOfFolder(const WideString& folder, size_t limit) {
    std::vector<WideString> files;
    const std::shared_ptr<const FolderListing> listing =
        folder.empty() ? nullptr : FolderListing::read(folder);
    if (!listing) return files;
    // A drive's root ("D:\") already ends in its separator.
    const WideString prefix =
        folder.back() == platform::kPathSeparator ? folder : folder + platform::kPathSeparator;
    for (size_t i = 0; i < listing->size() && files.size() < limit; ++i) {
        if (!hasAudioFileExtension(listing->name(i))) continue;
        WideString path = prefix + WideString(listing->name(i));
        if (!platform::isFolder(path)) files.push_back(std::move(path)); // a folder named "x.wav" is none
    }
    return files;
}
