#pragma once
// The receiver of our items in a host's context menu: one object per popup. The host holds it as long as
// it likes and may pick an item after the popup returned, or after the editor (or the instance) is gone:
// a pick runs its item only while the instance that offered it lives. Threads: [UI].
#include "framework/HostMenuItems.h"
#include "vst3/ComObject.h"
#include "vst3/ContextMenu.h"

#include <memory>

class HostMenuTarget final : public vst3::IContextMenuTarget {
  public:
    // `instance` expires when the instance that offered `items` goes. Reference count 1.
    HostMenuTarget(std::weak_ptr<const void> instance, HostMenuItems items)
        : mInstance(std::move(instance)), mItems(std::move(items)) {}

    // Adds every item to `menu`, tagged with its index.
    void addTo(vst3::IContextMenu& menu);

    // --- IContextMenuTarget ---
    vst3::tresult PLUGIN_API executeMenuItem(vst3::int32 tag) override;

    // --- FUnknown --- [any]
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override {
        if (!obj) return vst3::kInvalidArgument;
        return vst3::handOut(*this, vst3::interfaceOf<vst3::IContextMenuTarget>(this, iid), obj);
    }
    vst3::uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    vst3::uint32 PLUGIN_API release() override {
        return mReferences.release([this] { delete this; });
    }

  private:
    ~HostMenuTarget() = default;

    vst3::ReferenceCount mReferences;
    const std::weak_ptr<const void> mInstance;
    const HostMenuItems mItems;
};
