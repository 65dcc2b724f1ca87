#include "IGraphicsHeadless.h"

#include <fstream>
#include <iterator>

IGraphicsHeadless::IGraphicsHeadless(IPluginBase& delegate, int w, int h, int fps, float scale,
                                     std::string resourceFolder)
    : IGraphics(delegate, w, h, fps, scale), mResourceFolder(std::move(resourceFolder)) {}

bool IGraphicsHeadless::LoadResourceData(const std::string& fileName, const char*,
                                         std::vector<uint8_t>& out) {
    std::ifstream file(mResourceFolder + "/" + fileName, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}
