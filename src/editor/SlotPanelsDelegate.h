#pragma once
// What the slot panels ask of the plug-in, beyond the slot commands. Threads: [UI].
#include "SlotCommands.h"

class SlotPanelsDelegate : public SlotCommands {
  public:
    // The rate the host processes at; 0 while it has not said.
    virtual double hostSampleRate() const = 0;

  protected:
    ~SlotPanelsDelegate() = default;
};
