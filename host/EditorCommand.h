#pragma once
// The editor commands of the host program, for either format (Windows, X11):
//   editor <module> [seconds]                     the plug-in's editor in a window of ours, until the
//                                                 window is closed (or the seconds have passed)
//   screenshot <module> <png-file> [scale]         the editor's window saved as a PNG image
#include "CommandLine.h"
#include "HostWindow.h"
#include "PluginModule.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// What the window shows, written as an RGB PNG; its size in width and height.
bool saveScreenshot(HostWindow& window, const std::string& path, int& width, int& height);

// The commands' optional number (the seconds to show, or the screenshot's scale), 0 when none is given;
// nothing, with the usage said, when the arguments do not fit.
std::optional<double> editorCommandNumber(const CommandLine& line);

// Exit code as runHostProgram's. `state`: restored before the editor opens, when given.
int editorCommand(const CommandLine& line, const PluginModule& module, const ClassDescription& pluginClass,
                  const std::optional<std::vector<uint8_t>>& state);

} // namespace host
