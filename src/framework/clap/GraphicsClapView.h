#pragma once
// The editor as a CLAP host embeds it (clap.gui): each opening makes a new graphics context in the host's
// window, and the view ends it when the host destroys the view. As the VST3 view: the size is the
// editor's logical size times the draw scale times the screen scale (the host's, or where the host gives
// none the system's); the host cannot resize it, but the editor asks the host for each new size and
// changes only when the host grants it. On Linux the window runs on the host's main loop (the plug-in's
// run loop frame). [main] throughout.
#include "framework/graphics/IGraphics.h"
#include "framework/clap/ClapEditorView.h"

#include <memory>

class IPlugCLAP;

class GraphicsClapView final : public ClapEditorView {
  public:
    explicit GraphicsClapView(IPlugCLAP& plugin);
    ~GraphicsClapView() override;
    GraphicsClapView(const GraphicsClapView&) = delete;
    GraphicsClapView& operator=(const GraphicsClapView&) = delete;

    // The open editor, null while the view is not open.
    IGraphics* GetGraphics() const { return mGraphics.get(); }

    bool open(void* parent) override;
    bool isOpen() const override { return mGraphics != nullptr; }
    void setScale(double scale) override;
    void getSize(uint32_t& width, uint32_t& height) const override;

  private:
    bool askHostToResize(int width, int height);
    void close();

    IPlugCLAP& mPlugin;
    float mContentScale = 1.f; // the host's, or the screen's at the last close
    bool mContentScaleFromHost = false;
    bool mAsking = false; // inside the host's request_resize, for mAsked
    int mAskedWidth = 0, mAskedHeight = 0;
    std::unique_ptr<IGraphics> mGraphics;
    // False once the view is gone: the host may destroy it while it answers a request.
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};
