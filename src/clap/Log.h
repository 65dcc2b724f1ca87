#pragma once
// "clap.log": messages for the host's log. [any]
#include "Plugin.h"

namespace clap {

constexpr char kExtLog[] = "clap.log";

enum LogSeverity : int32_t {
    kLogDebug = 0,
    kLogInfo = 1,
    kLogWarning = 2,
    kLogError = 3,
    kLogFatal = 4,
    kLogHostMisbehaving = 5,
    kLogPluginMisbehaving = 6,
};

struct HostLog {
    void (*log)(const Host* host, int32_t severity, const char* message);
};

} // namespace clap
