#include "LargeFolder.h"

#include "platform/DirectoryListing.h"
#include "platform/PathSeparator.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace benchfolder {

namespace {
struct OwnedFolder {
    explicit OwnedFolder(int entryCount) {
        root = fs::temp_directory_path() / ("tessivar-step-bench-" + std::to_string(std::random_device{}()));
        fs::remove_all(root);
        fs::create_directory(root);
        char name[32];
        for (int i = 0; i < entryCount; ++i) {
            std::snprintf(name, sizeof name, "take-%06d.wav", i);
            std::ofstream(root / name) << "x";
        }
        // Settled, as a sample folder is: its listing may be kept from one press to the next. (MinGW's
        // library cannot set a folder's time: there the folder settles two seconds after it is made.)
        std::error_code ignored;
        fs::last_write_time(root, fs::file_time_type::clock::now() - std::chrono::hours(1), ignored);
        folder.path = platform::fromUtf8(root.u8string());
        const WideString prefix = folder.path + platform::kPathSeparator;
        platform::listDirectory(folder.path, [&](const WideString& entry) {
            if (entry != u"." && entry != u"..") folder.entryPaths.push_back(prefix + entry);
            return true;
        });
    }
    ~OwnedFolder() { fs::remove_all(root); }

    fs::path root;
    LargeFolder folder;
};
} // namespace

const LargeFolder& tenThousandEntries() {
    static const OwnedFolder owned(10000);
    return owned.folder;
}

const LargeFolder& twoHundredThousandEntries() {
    static const OwnedFolder owned(200000);
    return owned.folder;
}

} // namespace benchfolder
