#include "HostMenuTarget.h"

#include "AbiText.h"
#include "NoExceptions.h"

using namespace vst3;

void HostMenuTarget::addTo(IContextMenu& menu) {
    for (size_t i = 0; i < mItems.size(); ++i) {
        IContextMenuItem item{};
        copyToString128(mItems[i].title, item.name);
        item.tag = static_cast<int32>(i);
        menu.addItem(item, this);
    }
}

tresult PLUGIN_API HostMenuTarget::executeMenuItem(int32 tag) {
    return withoutExceptions([&] {
        if (tag < 0 || static_cast<size_t>(tag) >= mItems.size()) return kInvalidArgument;
        // Picked after the instance went: nothing left to act on.
        if (mInstance.expired()) return kResultFalse;
        // A copy: the action may lead the host to release this target.
        const std::function<void()> picked = mItems[static_cast<size_t>(tag)].picked;
        if (picked) picked();
        return kResultOk;
    });
}
