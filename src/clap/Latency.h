#pragma once
// "clap.latency": the delay of the plug-in's outputs in frames.
#include "Plugin.h"

namespace clap {

constexpr char kExtLatency[] = "clap.latency";

struct PluginLatency {
    uint32_t (*get)(const Plugin* plugin); // [main & active]
};

struct HostLatency {
    void (*changed)(const Host* host); // [main]
};

} // namespace clap
