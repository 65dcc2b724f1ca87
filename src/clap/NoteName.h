#pragma once
// "clap.note-name": names for keys, shown by the host in its piano roll. [main] throughout.
#include "Plugin.h"

namespace clap {

constexpr char kExtNoteName[] = "clap.note-name";

struct NoteName {
    char name[kNameSize];
    int16_t port;    // -1: every port
    int16_t key;     // -1: every key
    int16_t channel; // -1: every channel
};

struct PluginNoteName {
    uint32_t (*count)(const Plugin* plugin);
    bool (*get)(const Plugin* plugin, uint32_t index, NoteName* noteName);
};

struct HostNoteName {
    // The names changed: the host asks for them again.
    void (*changed)(const Host* host);
};

} // namespace clap
