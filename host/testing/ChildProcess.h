#pragma once
// Runs a program to its end and collects what it printed: tests that need a fresh process (the
// audio-file library binds once per process) run the host program this way.
#include <string>
#include <vector>

namespace host::testing {

struct ChildResult {
    bool started = false;
    int exitCode = -1;
    std::string output; // standard output and error together, UTF-8 as the child wrote it, no '\r'
};

// program and arguments are UTF-8; each argument is quoted for the child's command line.
ChildResult runChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                            int timeoutSeconds = 120);

} // namespace host::testing
