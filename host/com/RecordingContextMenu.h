#pragma once
// The host's context menu as our component handler gives it out: it records what the plug-in added and
// where it asked for the popup, and lets a test pick one of the plug-in's items, during the popup (as
// hosts with a modal menu do) or later (as hosts with an asynchronous one do).
#include "HostObject.h"
#include "vst3/ContextMenu.h"

#include <functional>
#include <string>
#include <vector>

namespace host {

class RecordingContextMenu : public HostObject<vst3::IContextMenu> {
  public:
    struct Added {
        std::string title; // the item's name, UTF-8
        Item item;
        ComPtr<vst3::IContextMenuTarget> target;
    };

    // `onPopup` runs inside popup(), with this menu.
    explicit RecordingContextMenu(std::function<void(RecordingContextMenu&)> onPopup = {})
        : onPopup_(std::move(onPopup)) {}

    // --- IContextMenu ---
    vst3::int32 PLUGIN_API getItemCount() override { return static_cast<vst3::int32>(added_.size()); }
    vst3::tresult PLUGIN_API getItem(vst3::int32 index, Item& item,
                                     vst3::IContextMenuTarget** target) override;
    vst3::tresult PLUGIN_API addItem(const Item& item, vst3::IContextMenuTarget* target) override;
    vst3::tresult PLUGIN_API removeItem(const Item& item, vst3::IContextMenuTarget* target) override;
    vst3::tresult PLUGIN_API popup(UCoord x, UCoord y) override;

    const std::vector<Added>& added() const { return added_; }
    // The titles of the added items, in order.
    std::vector<std::string> titles() const;
    // Where popup() was asked for; none before.
    bool poppedUp() const { return poppedUp_; }
    UCoord popupX() const { return x_; }
    UCoord popupY() const { return y_; }
    // Picks the item titled `title`, as the user would: its target's executeMenuItem; kInvalidArgument
    // when there is none.
    vst3::tresult pick(const std::string& title);

  private:
    std::function<void(RecordingContextMenu&)> onPopup_;
    std::vector<Added> added_;
    bool poppedUp_ = false;
    UCoord x_ = 0, y_ = 0;
};

} // namespace host
