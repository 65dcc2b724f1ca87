#pragma once
// "clap.state": what the host stores of an instance. [main] throughout.
#include "Plugin.h"
#include "Stream.h"

namespace clap {

constexpr char kExtState[] = "clap.state";

struct PluginState {
    bool (*save)(const Plugin* plugin, const OutputStream* stream);
    bool (*load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
    // The state changed outside the parameters: the project is modified.
    void (*markDirty)(const Host* host);
};

} // namespace clap
