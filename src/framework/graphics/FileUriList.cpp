#include "FileUriList.h"

#include "platform/FileUri.h"

std::vector<WideString> filePathsFromUriList(const std::string& list) {
    std::vector<WideString> paths;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) end = list.size();
        std::string line = list.substr(start, end - start);
        start = end + 1;
        // Some sources end the list with a NUL, as a C string.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\0'))
            line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::optional<std::string> path = platform::localPathOfFileUri(line);
        if (!path) return {};
        paths.push_back(platform::fromFileNameBytes(*path));
    }
    return paths;
}
