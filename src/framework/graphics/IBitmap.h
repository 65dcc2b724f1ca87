#pragma once
// A handle to a loaded bitmap: shared pixels plus how they are cut into frames. Copies are cheap and
// share the pixels; an empty handle (a failed load) has zero size and zero frames.
#include "PixelImage.h"

#include <memory>
#include <string>

class IBitmap {
  public:
    IBitmap() = default;
    IBitmap(std::shared_ptr<const PixelImage> image, int scale, int nFrames, bool framesAreHorizontal,
            std::string resourceName)
        : mImage(std::move(image)), mScale(scale < 1 ? 1 : scale), mN(nFrames < 1 ? 1 : nFrames),
          mFramesAreHorizontal(framesAreHorizontal), mResourceName(std::move(resourceName)) {}

    bool IsValid() const { return mImage && mImage->width > 0 && mImage->height > 0; }
    // Logical size of the whole image, all frames.
    int W() const { return IsValid() ? mImage->width / mScale : 0; }
    int H() const { return IsValid() ? mImage->height / mScale : 0; }
    int N() const { return IsValid() ? mN : 0; }
    // The frame count asked for when loading, also for an empty handle (to load it again).
    int FramesRequested() const { return mN; }
    // Logical size of one frame; 0 for an empty handle.
    int FW() const { return N() ? (mFramesAreHorizontal ? W() / mN : W()) : 0; }
    int FH() const { return N() ? (mFramesAreHorizontal ? H() : H() / mN) : 0; }
    int GetScale() const { return mScale; }
    bool GetFramesAreHorizontal() const { return mFramesAreHorizontal; }
    const std::string& GetResourceName() const { return mResourceName; }
    const PixelImage* GetImage() const { return mImage.get(); }
    // Pixel region of frame `frame` (1 to N, clamped) in the image.
    PixelRect FrameRegion(int frame) const {
        if (!N()) return {};
        const int k = (frame < 1 ? 1 : frame > mN ? mN : frame) - 1;
        if (mFramesAreHorizontal) {
            const int w = mImage->width / mN;
            return {k * w, 0, (k + 1) * w, mImage->height};
        }
        const int h = mImage->height / mN;
        return {0, k * h, mImage->width, (k + 1) * h};
    }

  private:
    std::shared_ptr<const PixelImage> mImage;
    int mScale = 1;
    int mN = 0;
    bool mFramesAreHorizontal = false;
    std::string mResourceName;
};
