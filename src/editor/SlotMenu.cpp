#include "SlotMenu.h"

#include "SlotPanelsDelegate.h"
#include "platform/FolderCheck.h"

namespace {

// The folder part of `path` with its separator ("C:\kicks\", "/home/me/kicks/"); empty when it has none.
WideString folderOf(const WideString& path) {
    const size_t cut = path.find_last_of(u"\\/");
    return cut == WideString::npos ? WideString() : path.substr(0, cut + 1);
}

} // namespace

std::vector<SlotMenuItem> slotMenuItems(const SlotDisplay& slot) {
    std::vector<SlotMenuItem> items;
    if (slot.path.empty()) return items;
    if (slot.missing()) items.push_back(SlotMenuItem::kLocateFile);
    // The file is in a folder that exists, or at least its folder is still there to open.
    if (platform::isFolder(folderOf(slot.path))) items.push_back(SlotMenuItem::kShowInFolder);
    items.push_back(SlotMenuItem::kClearSlot);
    return items;
}

const char* slotMenuItemTitle(SlotMenuItem item) {
    switch (item) {
    case SlotMenuItem::kLocateFile:
        return "Locate File\u2026";
    case SlotMenuItem::kShowInFolder:
        return "Show in Folder";
    case SlotMenuItem::kClearSlot:
        break;
    }
    return "Clear Slot";
}

void runSlotMenuItem(SlotPanelsDelegate& slots, int slot, SlotMenuItem item) {
    switch (item) {
    case SlotMenuItem::kLocateFile:
        slots.locateSlotFile(slot);
        break;
    case SlotMenuItem::kShowInFolder:
        slots.showSlotInFolder(slot);
        break;
    case SlotMenuItem::kClearSlot:
        // An empty path is an empty slot: silent once the loader has handed the nothing over, saved empty.
        slots.setSlotPath(slot, {});
        break;
    }
}
