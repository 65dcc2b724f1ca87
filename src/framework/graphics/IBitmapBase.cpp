#include "IBitmapBase.h"

#include "IGraphics.h"

#include <algorithm>

int IBitmapBase::FrameForValue(double value) const {
    const int n = mBitmap.N();
    if (n <= 1) return 1;
    const int frame = 1 + static_cast<int>((n - 1) * value + 0.5);
    return std::clamp(frame, 1, n);
}

void IBitmapBase::DrawBitmap(IGraphics& g, const IRECT& bounds, double value) const {
    g.DrawBitmap(mBitmap, bounds, FrameForValue(value));
}

void IBitmapBase::ReloadBitmap(IGraphics& g) {
    if (mBitmap.GetResourceName().empty()) return;
    mBitmap = g.LoadBitmap(mBitmap.GetResourceName().c_str(), mBitmap.FramesRequested(),
                           mBitmap.GetFramesAreHorizontal());
}
