#pragma once
// "clap.note-ports": the plug-in's note inputs and outputs and the event dialects each takes.
// [main] throughout.
#include "Plugin.h"

namespace clap {

constexpr char kExtNotePorts[] = "clap.note-ports";

// Dialects of notes.
constexpr uint32_t kNoteDialectClap = 1u << 0;
constexpr uint32_t kNoteDialectMidi = 1u << 1;
constexpr uint32_t kNoteDialectMidiMpe = 1u << 2;
constexpr uint32_t kNoteDialectMidi2 = 1u << 3;

struct NotePortInfo {
    Id id;
    uint32_t supportedDialects;
    uint32_t preferredDialect;
    char name[kNameSize];
};

struct PluginNotePorts {
    uint32_t (*count)(const Plugin* plugin, bool isInput);
    bool (*get)(const Plugin* plugin, uint32_t index, bool isInput, NotePortInfo* info);
};

// HostNotePorts::rescan flags
constexpr uint32_t kNotePortsRescanAll = 1u << 0;
constexpr uint32_t kNotePortsRescanNames = 1u << 1;

struct HostNotePorts {
    uint32_t (*supportedDialects)(const Host* host);
    void (*rescan)(const Host* host, uint32_t flags);
};

} // namespace clap
