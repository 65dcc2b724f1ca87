#pragma once
// What the slot panels ask of the plug-in, beyond the slot commands. Threads: [UI].
#include "SlotCommands.h"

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

  protected:
    ~SlotPanelsDelegate() = default;
};
