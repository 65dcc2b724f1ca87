#pragma once
// What the slot panels ask of the plug-in, beyond the slot commands. Threads: [UI].
#include "SlotCommands.h"
#include "SlotMenu.h"

#include <vector>

class SlotPanelsDelegate : public SlotCommands {
  public:
    // The rate the host processes at; 0 while it has not said.
    virtual double hostSampleRate() const = 0;
    // Plays the slot's file from its start, from the next block on, as its note would (the next note cuts
    // it); nothing for the host to record. Returns at once. While processing is off nothing sounds, and
    // nothing is kept for later.
    virtual void auditionSlot(int slot) = 0;
    // Asks the user where the slot's missing file is now, in the chooser of the folder buttons (opened in
    // the missing file's folder), and gives the slot the file picked, and the other missing files that the
    // same move finds their new paths; a cancel changes nothing. Returns when the chooser is done
    // (Windows) or at once (a chooser that is another program).
    virtual void locateSlotFile(int slot) = 0;
    // Shows the slot's file in the desktop's file manager (its folder, when the file is gone); returns at
    // once.
    virtual void showSlotInFolder(int slot) = 0;
    // Pops up the host's context menu with `items` of the slot at (x, y), in the view's pixels; a pick
    // runs runSlotMenuItem, while the plug-in lives. A host that offers no menu shows nothing.
    virtual void offerSlotMenu(int slot, std::vector<SlotMenuItem> items, float x, float y) = 0;

  protected:
    ~SlotPanelsDelegate() = default;
};
