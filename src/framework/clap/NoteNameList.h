#pragma once
// The names a plug-in gives MIDI keys (IPluginBase::GetMidiNoteText), as clap.note-name lists them: one
// entry per named key, on every port and channel. [UI] throughout.
#include "clap/NoteName.h"
#include "framework/IPluginBase.h"

#include <string>
#include <utility>
#include <vector>

class NoteNameList {
  public:
    // Asks the plug-in again; true when anything changed.
    bool refresh(const IPluginBase& plugin);
    uint32_t count() const { return static_cast<uint32_t>(mNames.size()); }
    bool get(uint32_t index, clap::NoteName& out) const;

  private:
    std::vector<std::pair<int, std::string>> mNames; // key, name
};
