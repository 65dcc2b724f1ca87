#pragma once
// Running another program (a desktop's file chooser) with its standard output to a pipe of ours: the
// program is found on PATH and gets its arguments as they are, never through a shell. Linux only: on
// Windows the desktop's dialogs are in-process.
#include <string>
#include <vector>

namespace platform {

struct ChildProgram {
    int pid = -1;
    int output = -1; // read end, non-blocking
};

// Whether `program` is an executable file on PATH, where startChildProgram would find it.
bool programInstalled(const std::string& program);
// [UI] Started, or pid -1 when the program is not there or cannot start.
ChildProgram startChildProgram(const std::string& program, const std::vector<std::string>& arguments);
// [UI] Appends what the pipe holds now; false once the program has closed its end.
bool readChildOutput(const ChildProgram& child, std::string& into);
// [UI] After the end of its output: waits for the program, closes the pipe; the exit code, or -1.
int finishChildProgram(ChildProgram& child);
// [UI] Ends the program at once and closes the pipe.
void stopChildProgram(ChildProgram& child);

} // namespace platform
