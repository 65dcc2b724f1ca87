#include "ModuleLocation.h"

#include <filesystem>

namespace host {

namespace fs = std::filesystem;

namespace {

// Without trailing separators, so that "Tessivar.vst3\" names the bundle as well.
fs::path trimmed(const std::string& path) {
    std::string text = path;
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\'))
        text.pop_back();
    return fs::u8path(text);
}
} // namespace

std::string moduleFileOf(const std::string& path) {
    const fs::path given = trimmed(path);
    std::error_code error;
    if (!fs::is_directory(given, error)) return path;
    fs::path file = given / "Contents" / kArchitectureFolder / given.stem();
    file += kModuleExtension;
    return file.u8string();
}

std::string moduleNameOf(const std::string& path) {
    return trimmed(path).stem().u8string();
}

} // namespace host
