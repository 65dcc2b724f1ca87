#pragma once
// A graphics context without a window: resources are files of a folder (or files named apart), the
// "window" is the surface. Lets native tests and benchmarks lay out, click and render the editor.
#include "IGraphics.h"

#include <map>

class IGraphicsHeadless : public IGraphics {
  public:
    // `elsewhere`: resources kept outside the folder, by file name (the system's font, for example).
    IGraphicsHeadless(IGEditorDelegate& delegate, int w, int h, int fps, float scale,
                      std::string resourceFolder, std::map<std::string, std::string> elsewhere = {});

  protected:
    bool LoadResourceData(const std::string& fileName, const char* type, std::vector<uint8_t>& out) override;
    void* PlatformOpenWindow(void* parent) override { return parent ? parent : this; }
    void PlatformCloseWindow() override {}

  private:
    std::string mResourceFolder;
    std::map<std::string, std::string> mElsewhere;
};
