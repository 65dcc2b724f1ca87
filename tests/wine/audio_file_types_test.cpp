// The chooser's audio type against the sndfile.dll that ships with the module (the copy beside this
// program): the library's own list of the formats it reads, asked through sf_command.
#include "editor/AudioFilePattern.h"
#include "slots/AudioFileLibrary.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

namespace {

// libsndfile's format description record and the sf_command requests that list the formats.
struct SfFormatInfo {
    int format;
    const char* name;
    const char* extension;
};
enum FormatRequest : int {
    kGetFormatMajorCount = 0x1030,
    kGetFormatMajor = 0x1031,
    kGetFormatSubtypeCount = 0x1032,
    kGetFormatSubtype = 0x1033,
};

class BundledLibrary {
  public:
    BundledLibrary() : module_(LoadLibraryW(L"sndfile.dll")) {}
    ~BundledLibrary() {
        if (module_) FreeLibrary(module_);
    }
    BundledLibrary(const BundledLibrary&) = delete;
    BundledLibrary& operator=(const BundledLibrary&) = delete;

    bool loaded() const { return command_ && open_ && close_; }

    // Extension -> format names that the library reads into it.
    std::map<std::string, std::set<std::string>> majorFormats() const {
        return list(kGetFormatMajorCount, kGetFormatMajor, true);
    }
    std::set<std::string> subtypeNames() const {
        std::set<std::string> names;
        for (const auto& [name, unused] : list(kGetFormatSubtypeCount, kGetFormatSubtype, false))
            names.insert(name);
        return names;
    }
    // Whether the library opens the file the way the plug-in does (format left to the library).
    bool opens(const std::wstring& path) const {
        SF_INFO info{};
        SNDFILE* file = open_(path.c_str(), SFM_READ, &info);
        if (file) close_(file);
        return file != nullptr;
    }

  private:
    std::map<std::string, std::set<std::string>> list(int countRequest, int itemRequest,
                                                      bool byExtension) const {
        std::map<std::string, std::set<std::string>> result;
        int count = 0;
        command_(nullptr, countRequest, &count, sizeof count);
        for (int i = 0; i < count; ++i) {
            SfFormatInfo info{i, nullptr, nullptr};
            if (command_(nullptr, itemRequest, &info, sizeof info) != 0 || !info.name) continue;
            if (byExtension) {
                result[info.extension ? info.extension : ""].insert(info.name);
            } else {
                result[info.name];
            }
        }
        return result;
    }

    template <typename F> F function(const char* name) const {
        return module_ ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module_, name)))
                       : nullptr;
    }

    HMODULE module_;
    int (*command_)(void*, int, void*, int) = function<int (*)(void*, int, void*, int)>("sf_command");
    AudioFileLibrary::OpenFn open_ = function<AudioFileLibrary::OpenFn>("sf_wchar_open");
    AudioFileLibrary::CloseFn close_ = function<AudioFileLibrary::CloseFn>("sf_close");
};

std::set<std::string> offeredExtensions() {
    std::set<std::string> extensions;
    const std::wstring pattern = kAudioFilePattern;
    size_t start = 0;
    while (start <= pattern.size()) {
        size_t end = pattern.find(L';', start);
        if (end == std::wstring::npos) end = pattern.size();
        const std::wstring entry = pattern.substr(start, end - start);
        EXPECT_EQ(entry.rfind(L"*.", 0), 0u) << "entry " << extensions.size();
        EXPECT_TRUE(extensions.insert(std::string(entry.begin() + 2, entry.end())).second) << "twice";
        start = end + 1;
    }
    return extensions;
}

} // namespace

TEST(AudioFileTypes, OfferEveryExtensionTheBundledLibraryReads) {
    const BundledLibrary library;
    ASSERT_TRUE(library.loaded());
    const std::map<std::string, std::set<std::string>> formats = library.majorFormats();
    const std::set<std::string> subtypes = library.subtypeNames();
    std::string listed; // shown when the lists differ
    for (const auto& [extension, names] : formats)
        for (const std::string& name : names)
            listed += "\n  " + extension + "  " + name;

    // Other usual spellings, each standing for one of the library's formats (and encodings).
    const struct {
        const char* extension;
        const char* libraryExtension;
        const char* encoding; // needed in the library, or null
    } aliases[] = {
        {"aif", "aiff", nullptr}, {"aifc", "aiff", nullptr}, {"snd", "au", nullptr},
        {"ogg", "oga", "Vorbis"}, {"opus", "oga", "Opus"},
    };
    const std::set<std::string> headerless = {"raw"};

    std::set<std::string> expected;
    for (const auto& [extension, names] : formats)
        if (!headerless.count(extension)) expected.insert(extension);
    for (const auto& alias : aliases) {
        SCOPED_TRACE(alias.extension);
        EXPECT_TRUE(formats.count(alias.libraryExtension));
        if (alias.encoding) {
            EXPECT_TRUE(subtypes.count(alias.encoding));
        }
        expected.insert(alias.extension);
    }
    EXPECT_EQ(offeredExtensions(), expected) << "the library reads:" << listed;
    // A name typed without an extension gets the type's first one: the chooser's default, wav.
    EXPECT_EQ(std::wstring(kAudioFilePattern).rfind(L"*.wav;", 0), 0u);
}

TEST(AudioFileTypes, HeaderlessFilesAreLeftOutBecauseTheLibraryCannotOpenThem) {
    const BundledLibrary library;
    ASSERT_TRUE(library.loaded());
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("tessivar-headerless-" + std::to_string(GetCurrentProcessId()) + ".raw");
    std::ofstream(file, std::ios::binary) << std::string(4096, '\x11');
    EXPECT_FALSE(library.opens(file.wstring()));
    std::filesystem::remove(file);
}
