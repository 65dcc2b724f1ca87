#pragma once
// The editor commands of the host program (Windows only):
//   editor <module> [seconds]                     the plug-in's editor in a window of ours, until the
//                                                 window is closed (or the seconds have passed)
//   screenshot <module> <png-file> [content-scale] the editor's window saved as a PNG image
#include "CommandLine.h"
#include "PluginModule.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace host {

// Exit code as runHostProgram's. `state`: restored before the editor opens, when given.
int editorCommand(const CommandLine& line, const PluginModule& module, const ClassDescription& pluginClass,
                  const std::optional<std::vector<uint8_t>>& state);

} // namespace host
