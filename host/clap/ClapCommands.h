#pragma once
// The host program's commands on a CLAP module: info, render, state, editor and screenshot, as for a VST3
// module.
#include "CommandLine.h"

namespace host {

// The command line's module is a CLAP module (isClapModulePath); returns the program's exit code.
int runClapCommand(const CommandLine& line);

} // namespace host
