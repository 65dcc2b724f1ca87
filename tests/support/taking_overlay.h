#pragma once
// An overlay that takes every file dropped on it, telling the host of each one after the other, as the
// slot panels do: the host may close the editor from inside any of those calls.
#include "framework/graphics/IOverlay.h"

#include <functional>
#include <utility>
#include <vector>

class TakingOverlay final : public IOverlay {
  public:
    explicit TakingOverlay(std::function<void()> tellHost) : mTellHost(std::move(tellHost)) {}
    bool IsDirty() const override { return false; }
    void TakeDirty(std::vector<IRECT>&) override {}
    void Draw(IGraphics&) override {}
    int DropCapacity(float, float) const override { return 12; }
    bool OnDragOver(float, float, const std::vector<WideString>&) override { return true; }
    bool OnDrop(float, float, const std::vector<WideString>& paths) override {
        for (const WideString& path : paths) {
            mTaken.push_back(path);
            mTellHost();
        }
        return true;
    }

  private:
    std::function<void()> mTellHost;
    std::vector<WideString> mTaken;
};
