#include "RecordingContextMenu.h"

#include "platform/WideString.h"

#include <algorithm>

namespace host {

using namespace vst3;

tresult PLUGIN_API RecordingContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target) {
    if (index < 0 || index >= getItemCount()) return kInvalidArgument;
    const Added& added = added_[static_cast<size_t>(index)];
    item = added.item;
    if (target) {
        *target = added.target.get();
        if (*target) (*target)->addRef();
    }
    return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
    if (!target) return kInvalidArgument;
    target->addRef();
    const std::u16string name(item.name, std::find(item.name, item.name + 128, u'\0'));
    added_.push_back({platform::toUtf8(name), item, ComPtr<IContextMenuTarget>::adopt(target)});
    return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
    const auto found = std::find_if(added_.begin(), added_.end(), [&](const Added& added) {
        return added.item.tag == item.tag && added.target.get() == target;
    });
    if (found == added_.end()) return kResultFalse;
    added_.erase(found);
    return kResultOk;
}

tresult PLUGIN_API RecordingContextMenu::popup(UCoord x, UCoord y) {
    poppedUp_ = true;
    x_ = x;
    y_ = y;
    if (onPopup_) onPopup_(*this);
    return kResultOk;
}

std::vector<std::string> RecordingContextMenu::titles() const {
    std::vector<std::string> titles;
    for (const Added& added : added_)
        titles.push_back(added.title);
    return titles;
}

tresult RecordingContextMenu::pick(const std::string& title) {
    for (const Added& added : added_)
        if (added.title == title) return added.target->executeMenuItem(added.item.tag);
    return kInvalidArgument;
}

} // namespace host
