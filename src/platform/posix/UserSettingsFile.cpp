#include "platform/UserSettingsFile.h"

#include "platform/NativePath.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Makes `folder` and those above it that are missing.
bool makeFolders(const std::string& folder) {
    if (folder.empty() || mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
    if (errno != ENOENT) return false;
    const size_t slash = folder.find_last_of('/');
    if (slash == std::string::npos || slash == 0 || !makeFolders(folder.substr(0, slash))) return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool writeAll(int fd, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

WideString userSettingsPath(const std::string& product, const std::string& file) {
    // XDG: a relative $XDG_CONFIG_HOME is invalid and ignored.
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (config && config[0] == '/')
        base = config;
    else if (home && home[0] == '/')
        base = std::string(home) + "/.config";
    else
        return {};
    std::string folder;
    for (const char c : product)
        folder += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return fromFileNameBytes(base + "/" + folder + "/" + file);
}

std::optional<std::string> readSettingsFile(const WideString& path, size_t limit) {
    const NativePath native = toNativePath(path);
    if (native.empty()) return std::nullopt;
    const int fd = open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string contents;
    struct stat info;
    bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) <= limit;
    char buffer[512];
    while (ok) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        contents.append(buffer, static_cast<size_t>(n));
        ok = contents.size() <= limit;
    }
    close(fd);
    if (!ok) return std::nullopt;
    return contents;
}

bool replaceSettingsFile(const WideString& path, const std::string& contents) {
    const NativePath native = toNativePath(path);
    const size_t slash = native.find_last_of('/');
    if (native.empty() || slash == std::string::npos || !makeFolders(native.substr(0, slash))) return false;
    // One temporary name per process: two programs that save at once each rename a whole file.
    const std::string temporary = native + "." + std::to_string(getpid()) + ".tmp";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool written = writeAll(fd, contents);
    const bool closed = close(fd) == 0;
    if (written && closed && rename(temporary.c_str(), native.c_str()) == 0) return true;
    unlink(temporary.c_str());
    return false;
}

} // namespace platform
