#pragma once
// "clap.timer-support": the host calls the plug-in back periodically on its main thread. [main]
// throughout.
#include "Plugin.h"

namespace clap {

constexpr char kExtTimerSupport[] = "clap.timer-support";

struct PluginTimerSupport {
    void (*onTimer)(const Plugin* plugin, Id timerId);
};

struct HostTimerSupport {
    // The host may round the period; `timerId` receives the timer's id.
    bool (*registerTimer)(const Host* host, uint32_t periodMs, Id* timerId);
    bool (*unregisterTimer)(const Host* host, Id timerId);
};

} // namespace clap
