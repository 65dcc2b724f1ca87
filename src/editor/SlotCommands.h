#pragma once
// What the editor's buttons and dropped files ask of the note slots. The plug-in implements it; the
// editor knows the plug-in only through this (and SlotPanelsDelegate, which extends it) and the framework.
// Threads: [UI].
#include "platform/WideString.h"
#include "slots/NoteSlot.h"

class SlotCommands {
  public:
    // What slot `slot` (0..11) holds: its path, its content, its playhead.
    virtual const NoteSlot& noteSlot(int slot) const = 0;
    // Gives the slot a new path and asks for its file to be loaded, also when the path is unchanged (the
    // file may have been edited); returns at once.
    virtual void setSlotPath(int slot, WideString path) = 0;
    // Steps the slot to the entry before or after its file in its folder, and loads that; returns at once
    // (the folder is listed on a loader thread, the slot reads "loading" meanwhile). At either end of the
    // folder, or when its file is not listed, the slot reloads its file.
    virtual void stepSlot(int slot, StepDirection direction) = 0;

  protected:
    ~SlotCommands() = default;
};
