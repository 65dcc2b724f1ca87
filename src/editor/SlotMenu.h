#pragma once
// A slot's own items in the host's context menu, which a right press on its panel opens: which items a
// slot offers by what it holds, and what each does. Threads: [UI].
#include "slots/SlotFile.h"

#include <vector>

class SlotPanelsDelegate;

enum class SlotMenuItem {
    kLocateFile,   // asks where the missing file is now (SlotPanelsDelegate::locateSlotFile)
    kShowInFolder, // the file in the desktop's file manager (its folder, when the file is gone)
    kClearSlot,    // the slot empty: silent, and saved so
};

// What the slot shows offers, in the menu's order: "Locate File…" for a missing file, "Show in Folder"
// while the path's folder exists (looked at now), "Clear Slot" for any path. None for an empty slot.
std::vector<SlotMenuItem> slotMenuItems(const SlotDisplay& slot);
// The item's text, UTF-8.
const char* slotMenuItemTitle(SlotMenuItem item);
// Carries the item out for slot `slot` as the slot is now.
void runSlotMenuItem(SlotPanelsDelegate& slots, int slot, SlotMenuItem item);
