#pragma once
// The host program's command line: a command, its positional arguments and options.
#include "ProcessingSetup.h"

#include <string>
#include <utility>
#include <vector>

namespace host {

struct CommandLine {
    std::string command;                                // info, moduleinfo, render, state, bench, editor
    std::vector<std::string> positional;                // after the command
    std::vector<std::pair<int, std::string>> slotFiles; // --slot N=FILE
    std::string stateFile;                              // --state FILE: restore these bytes first
    std::string saveFile;                               // --save FILE
    std::vector<int> outputs;                           // --outputs N,M: render these buses only
    std::string hostName = "Tessivar Host";
    std::string className; // --class NAME; empty: the first audio module class
    double sampleRate = 44100.0;
    int blockSize = 512;
    int precision = 32;    // 32 or 64
    double seconds = 30.0; // bench: audio time to process
    int instances = 20;    // bench: instances to create
    bool answerMessageBoxes = false;
    bool quiet = false; // no progress line
};

// The processing set-up the command line asks for.
ProcessingSetup processingSetupOf(const CommandLine& line);

// Fills `line`; on a usage error returns false with the reason in error.
bool parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line, std::string& error);

extern const char* const kUsage;

// The whole of `text` as a number; false when it is not one.
bool toNumber(const std::string& text, double& value);

} // namespace host
