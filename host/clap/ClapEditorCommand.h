#pragma once
// The editor and screenshot commands on a CLAP module: the plug-in's editor (clap.gui) embedded in a window
// of ours, on Linux with the window's run loop lent to the plug-in (clap.posix-fd-support,
// clap.timer-support).
#include "ClapInstance.h"
#include "CommandLine.h"

namespace host {

// Exit code as runHostProgram's. `activate`: as a host before it plays, so that restored slots load.
int clapEditorCommand(const CommandLine& line, ClapInstance& instance, bool activate);

} // namespace host
