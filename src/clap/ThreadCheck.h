#pragma once
// "clap.thread-check": the host says which of its threads the caller is on. [any]
#include "Plugin.h"

namespace clap {

constexpr char kExtThreadCheck[] = "clap.thread-check";

struct HostThreadCheck {
    bool (*isMainThread)(const Host* host);
    bool (*isAudioThread)(const Host* host);
};

} // namespace clap
