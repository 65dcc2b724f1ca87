// The graphics context's overlay layer: attaching it, its frame, tooltips and files (and folders) dragged
// onto the editor, all handed to the layer.
#include "IGraphics.h"

void IGraphics::AttachOverlay(std::unique_ptr<IOverlay> overlay) {
    mOverlay = std::move(overlay);
    if (mOverlay) mOverlay->OnRescale();
    mAllDirty = true;
}

void IGraphics::OnFrame() {
    PollParameters();
    if (mOverlay) mOverlay->OnFrame();
}

WideString IGraphics::GetTooltip(float x, float y) const {
    return mOverlay ? mOverlay->GetTooltip(x, y) : WideString();
}

std::vector<WideString> IGraphics::FilesOfFolder(const WideString& folder) const {
    return mOverlay ? mOverlay->FilesOfFolder(folder) : std::vector<WideString>();
}

int IGraphics::DropCapacity(float x, float y) const {
    return mOverlay ? mOverlay->DropCapacity(x, y) : 0;
}

bool IGraphics::OnDragOver(float x, float y, const std::vector<WideString>& paths) {
    return mOverlay && !paths.empty() && mOverlay->OnDragOver(x, y, paths);
}

void IGraphics::OnDragLeave() {
    if (mOverlay) mOverlay->OnDragLeave();
}

bool IGraphics::OnDrop(float x, float y, const std::vector<WideString>& paths) {
    HandlerScope scope(*this);
    return mOverlay && !paths.empty() && mOverlay->OnDrop(x, y, paths);
}
