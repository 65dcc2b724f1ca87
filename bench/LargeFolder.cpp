#include "LargeFolder.h"

#include "platform/DirectoryListing.h"
#include "platform/PathSeparator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace benchfolder {

namespace {
constexpr int kEntryCount = 10000;

struct OwnedFolder {
    OwnedFolder() {
        root = fs::temp_directory_path() / ("tessivar-step-bench-" + std::to_string(std::random_device{}()));
        fs::remove_all(root);
        fs::create_directory(root);
        char name[32];
        for (int i = 0; i < kEntryCount; ++i) {
            std::snprintf(name, sizeof name, "take-%05d.wav", i);
            std::ofstream(root / name) << "x";
        }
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
    static const OwnedFolder owned;
    return owned.folder;
}

} // namespace benchfolder
