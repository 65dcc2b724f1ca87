#pragma once
// What the editor's buttons ask of the note slots. The plug-in implements it; the editor knows the
// plug-in only through this and the framework.
#include "platform/WideString.h"

class SlotCommands {
  public:
    // [UI] The slot's file path; empty when it has none.
    virtual WideString slotPath(int slot) const = 0;
    // [UI] Gives the slot (0..11) a new path and asks for its file to be loaded, also when the path is
    // unchanged (the file may have been edited); returns at once.
    virtual void setSlotPath(int slot, WideString path) = 0;

  protected:
    ~SlotCommands() = default;
};
