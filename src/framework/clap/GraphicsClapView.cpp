#include "GraphicsClapView.h"

#include "framework/IPlugCLAP.h"

#include <cmath>

GraphicsClapView::GraphicsClapView(IPlugCLAP& plugin) : mPlugin(plugin) {}

GraphicsClapView::~GraphicsClapView() {
    *mAlive = false;
    close();
}

bool GraphicsClapView::open(void* parent) {
    if (!parent || mGraphics || !mPlugin.mMakeGraphicsFunc) return false;
    std::unique_ptr<IGraphics> graphics(mPlugin.mMakeGraphicsFunc());
    if (!graphics) return false;
    graphics->HoldUntilDestroyed(mPlugin.holdUntilEditorGone());
    if (mContentScaleFromHost) graphics->SetScreenScale(mContentScale);
    graphics->SetHostFrame(mPlugin.editorRunLoopFrame());
    graphics->SetHostResizeFunc([this](int width, int height) { return askHostToResize(width, height); });
    if (!graphics->OpenWindow(parent)) {
        IGraphics::Dispose(std::move(graphics));
        return false;
    }
    mGraphics = std::move(graphics);
    // Without the host's scale, the screen's (which asks the host for room, and may see it close).
    mGraphics->FollowSystemScreenScale();
    return true;
}

void GraphicsClapView::close() {
    if (!mGraphics) return;
    if (!mContentScaleFromHost) mContentScale = mGraphics->GetScreenScale();
    // A context that outlives this call (its close put off) must not reach this view any more.
    mGraphics->SetHostResizeFunc(nullptr);
    IGraphics::Dispose(std::move(mGraphics));
}

void GraphicsClapView::setScale(double scale) {
    if (!(scale > 0.0) || !std::isfinite(scale)) return;
    mContentScaleFromHost = true;
    mContentScale = static_cast<float>(scale);
    if (mGraphics) mGraphics->SetScreenScale(mContentScale); // may close the editor
}

void GraphicsClapView::getSize(uint32_t& width, uint32_t& height) const {
    // While the host answers a request, the size asked for.
    if (mAsking) {
        width = static_cast<uint32_t>(mAskedWidth);
        height = static_cast<uint32_t>(mAskedHeight);
    } else if (mGraphics) {
        width = static_cast<uint32_t>(mGraphics->WindowWidth());
        height = static_cast<uint32_t>(mGraphics->WindowHeight());
    } else {
        const float scale = mPlugin.mEditorScale * mContentScale;
        width = static_cast<uint32_t>(std::lround(mPlugin.mEditorWidth * scale));
        height = static_cast<uint32_t>(std::lround(mPlugin.mEditorHeight * scale));
    }
}

bool GraphicsClapView::askHostToResize(int width, int height) {
    if (mAsking) return false;
    mAsking = true;
    mAskedWidth = width;
    mAskedHeight = height;
    const std::shared_ptr<bool> alive = mAlive;
    const bool granted = mPlugin.requestEditorResize(width, height);
    if (!*alive) return false;
    mAsking = false;
    return granted;
}
