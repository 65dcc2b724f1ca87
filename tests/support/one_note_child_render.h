#pragma once
// One note of slot 0 rendered by our host program in a process of its own (the audio-file library is
// bound once per process), from a sample in a folder whose name is not ASCII.
#include "testing/ChildProcess.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

struct ChildRender {
    double bus0Peak = -1.0; // -1: the host reported none
    std::string output;     // all the child printed
};

// `module`: the module file to load; `extraArguments` follow the host's own.
inline ChildRender renderOneNoteInChildProcess(const host::testing::TemporaryFolder& scratch,
                                               const std::string& module,
                                               const std::vector<std::string>& extraArguments = {}) {
    namespace fs = std::filesystem;
    const std::string sample =
        (fs::u8path(scratch.makeFolder(u8"Звуки 音")) / fs::u8path(u8"удар.wav")).u8string();
    EXPECT_TRUE(host::testing::writeTestSample(sample, host::testing::makeTestSample(0, 500)));
    const std::string midi = scratch.file("note.mid");
    EXPECT_TRUE(host::testing::writeSingleNoteMidiFile(midi, 36));

    std::vector<std::string> arguments{"render", module,        midi,     scratch.makeFolder("out"),
                                       "--slot", "0=" + sample, "--quiet"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    const host::testing::ChildResult child =
        host::testing::runChildProcess(host::testing::hostProgramPath(), arguments);
    EXPECT_TRUE(child.started);
    EXPECT_EQ(child.exitCode, 0) << child.output;

    ChildRender run;
    run.output = child.output;
    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("bus 0 peak ", 0) == 0) run.bus0Peak = std::atof(line.c_str() + 11);
    }
    return run;
}

} // namespace testsupport
