#pragma once
// Timing mode of the host program: instance creation, and process() with every slot playing.
#include "PluginModule.h"
#include "ProcessingSetup.h"
#include "platform/WideString.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace host {

struct ProcessBenchmarkOptions {
    ProcessingSetup setup;
    double seconds = 30.0;
    int instances = 20;
    WideString hostName;
};

// state: what to restore into the instance that processes (its slot files). Prints the figures.
bool runProcessBenchmark(const PluginModule& module, const vst3::TUID cid, const std::vector<uint8_t>& state,
                         const ProcessBenchmarkOptions& options, std::FILE* out);

} // namespace host
