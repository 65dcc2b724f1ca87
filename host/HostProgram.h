#pragma once
// The host program: runs one command line and returns the process exit code.
#include <string>
#include <vector>

namespace host {

// arguments: UTF-8, without the program name. 0 success, 1 failure, 2 usage error.
int runHostProgram(const std::vector<std::string>& arguments);

} // namespace host
