#include "GraphicsPlugView.h"

#include "framework/IPlugVST3.h"
#include "framework/vst3/NoExceptions.h"

#include <cmath>
#include <cstring>

using namespace vst3;

namespace {

// A reference to the plug-in, released when the last holder lets go.
std::shared_ptr<void> pluginReference(IPlugVST3& plugin) {
    plugin.addRef();
    return std::shared_ptr<void>(nullptr, [&plugin](void*) { plugin.release(); });
}

} // namespace

GraphicsPlugView::GraphicsPlugView(IPlugVST3& plugin) : mPlugin(plugin) {
    mPlugin.addRef();
}

GraphicsPlugView::~GraphicsPlugView() {
    close();
    mPlugin.release();
}

tresult PLUGIN_API GraphicsPlugView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    return handOut(*this, interfaceOf<IPlugView, IPlugViewContentScaleSupport>(this, iid), obj);
}

tresult PLUGIN_API GraphicsPlugView::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kPlatformType) == 0 ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API GraphicsPlugView::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
    if (mGraphics) return kResultFalse;
    return withoutExceptions([&] {
        if (!mPlugin.mMakeGraphicsFunc) return kResultFalse;
        std::unique_ptr<IGraphics> graphics(mPlugin.mMakeGraphicsFunc());
        if (!graphics) return kResultFalse;
        graphics->HoldUntilDestroyed(pluginReference(mPlugin));
        if (mContentScaleFromHost) graphics->SetScreenScale(mContentScale);
        graphics->SetHostFrame(mFrame);
        graphics->SetHostResizeFunc(
            [this](int width, int height) { return askFrameToResize(width, height); });
        if (!graphics->OpenWindow(parent)) {
            IGraphics::Dispose(std::move(graphics));
            return kResultFalse;
        }
        mGraphics = std::move(graphics);
        mPlugin.SetOpenEditorView(this);
        // Without the host's scale, the screen's (which asks the host for room, and may see it close).
        mGraphics->FollowSystemScreenScale();
        return kResultOk;
    });
}

tresult PLUGIN_API GraphicsPlugView::removed() {
    if (!mGraphics) return kResultFalse;
    close();
    return kResultOk;
}

void GraphicsPlugView::close() {
    if (!mGraphics) return;
    mPlugin.SetOpenEditorView(nullptr);
    // The screen's scale stays for the size of the next opening.
    if (!mContentScaleFromHost) mContentScale = mGraphics->GetScreenScale();
    // A context that outlives this call (its close deferred) must not reach this view any more.
    mGraphics->SetHostResizeFunc(nullptr);
    IGraphics::Dispose(std::move(mGraphics));
}

tresult PLUGIN_API GraphicsPlugView::onWheel(float) {
    return kResultFalse;
}
tresult PLUGIN_API GraphicsPlugView::onKeyDown(char16, int16, int16) {
    return kResultFalse;
}
tresult PLUGIN_API GraphicsPlugView::onKeyUp(char16, int16, int16) {
    return kResultFalse;
}

ViewRect GraphicsPlugView::currentSize() const {
    // While the host answers a request, the size asked for (hosts ask for it to size their window).
    if (mAsking) return mAsked;
    if (mGraphics) return {0, 0, mGraphics->WindowWidth(), mGraphics->WindowHeight()};
    // Not open: the size the next opening will have.
    const float scale = mPlugin.mEditorScale * mContentScale;
    return {0, 0, static_cast<int32>(std::lround(mPlugin.mEditorWidth * scale)),
            static_cast<int32>(std::lround(mPlugin.mEditorHeight * scale))};
}

tresult PLUGIN_API GraphicsPlugView::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    *size = currentSize();
    return kResultOk;
}

tresult PLUGIN_API GraphicsPlugView::onSize(ViewRect* newSize) {
    // The size is ours to choose (canResize is false): the host confirms what the editor asked for.
    return newSize ? kResultOk : kInvalidArgument;
}

tresult PLUGIN_API GraphicsPlugView::onFocus(TBool) {
    return kResultOk;
}

tresult PLUGIN_API GraphicsPlugView::setFrame(IPlugFrame* frame) {
    mFrame = frame;
    return kResultOk;
}

tresult PLUGIN_API GraphicsPlugView::canResize() {
    return kResultFalse;
}

tresult PLUGIN_API GraphicsPlugView::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    const ViewRect size = currentSize();
    rect->right = rect->left + size.getWidth();
    rect->bottom = rect->top + size.getHeight();
    return kResultOk;
}

tresult PLUGIN_API GraphicsPlugView::setContentScaleFactor(ScaleFactor factor) {
    if (!(factor > 0.f) || !std::isfinite(factor)) return kInvalidArgument;
    mContentScaleFromHost = true;
    mContentScale = factor;
    if (mGraphics)
        return withoutExceptions([&] {
            mGraphics->SetScreenScale(factor); // may close the editor
            return kResultOk;
        });
    return kResultOk;
}

bool GraphicsPlugView::askFrameToResize(int width, int height) {
    if (!mFrame || mAsking) return false;
    ViewRect size{0, 0, width, height};
    addRef(); // the host may let go of the view while it answers
    mAsking = true;
    mAsked = size;
    const bool granted = mFrame->resizeView(this, &size) == kResultOk;
    mAsking = false;
    release();
    return granted;
}
