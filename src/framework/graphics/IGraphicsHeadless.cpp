/*
 * Reads each requested resource whole from disk into the caller's buffer, ignoring the resource
 * type.
 */
#include "IGraphicsHeadless.h"

#include <fstream>
#include <iterator>

IGraphicsHeadless::IGraphicsHeadless(IGEditorDelegate& delegate, int w, int h, int fps, float scale,
                                     std::string resourceFolder, std::map<std::string, std::string> elsewhere)
    : IGraphics(delegate, w, h, fps, scale), mResourceFolder(std::move(resourceFolder)),
      mElsewhere(std::move(elsewhere)) {}

bool IGraphicsHeadless::LoadResourceData(const std::string& fileName, const char*,
                                         std::vector<uint8_t>& out) {
    // A name listed here replaces the whole path: if that file cannot be opened, the folder is not
    // tried.
    const auto apart = mElsewhere.find(fileName);
    std::ifstream file(apart != mElsewhere.end() ? apart->second : mResourceFolder + "/" + fileName,
                       std::ios::binary);
    // A failed open leaves `out` as it was, while an empty file empties it.
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
