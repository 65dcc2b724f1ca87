#pragma once
// Words for whoever watches the process, never a question to the user.
#include "WideString.h"

namespace platform {

// [any thread] One line for the process's diagnostics: the error stream on Linux (the host's terminal or
// log), the debugger's output on Windows. Returns at once; never waits for a user.
void writeDiagnosticLine(const WideString& text);

} // namespace platform
