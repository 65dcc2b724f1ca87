#pragma once
// What the slot panels ask of the plug-in. Threads: [UI].
#include "platform/WideString.h"
#include "slots/NoteSlot.h"

#include <cstdint>

class SlotPanelsDelegate {
  public:
    // What the slot holds, and its playhead.
    virtual const NoteSlot& noteSlot(int slot) const = 0;
    // The rate the host processes at; 0 while it has not said.
    virtual double hostSampleRate() const = 0;
    // Loads a file dropped on the editor into the slot, as a pick with the file dialog does.
    virtual void setSlotPath(uint8_t slot, WideString path) = 0;

  protected:
    ~SlotPanelsDelegate() = default;
};
