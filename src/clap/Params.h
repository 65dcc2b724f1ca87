#pragma once
// "clap.params": the plug-in's parameters, by stable id, in plain values. Changes travel as events:
// the host's in process (or a flush), the plug-in's own edits in its output events, each edit between
// a gesture begin and end.
#include "Plugin.h"

namespace clap {

constexpr char kExtParams[] = "clap.params";

// ParamInfo::flags
constexpr uint32_t kParamIsStepped = 1u << 0;
constexpr uint32_t kParamIsPeriodic = 1u << 1;
constexpr uint32_t kParamIsHidden = 1u << 2;
constexpr uint32_t kParamIsReadonly = 1u << 3;
constexpr uint32_t kParamIsBypass = 1u << 4;
constexpr uint32_t kParamIsAutomatable = 1u << 5;
constexpr uint32_t kParamIsAutomatablePerNoteId = 1u << 6;
constexpr uint32_t kParamIsAutomatablePerKey = 1u << 7;
constexpr uint32_t kParamIsAutomatablePerChannel = 1u << 8;
constexpr uint32_t kParamIsAutomatablePerPort = 1u << 9;
constexpr uint32_t kParamIsModulatable = 1u << 10;
constexpr uint32_t kParamIsModulatablePerNoteId = 1u << 11;
constexpr uint32_t kParamIsModulatablePerKey = 1u << 12;
constexpr uint32_t kParamIsModulatablePerChannel = 1u << 13;
constexpr uint32_t kParamIsModulatablePerPort = 1u << 14;
constexpr uint32_t kParamRequiresProcess = 1u << 15;
constexpr uint32_t kParamIsEnum = 1u << 16;

struct ParamInfo {
    Id id;
    uint32_t flags;
    void* cookie; // handed back in the host's events of this parameter; may be null
    char name[kNameSize];
    char module[kPathSize]; // a path such as "oscillators/wave", "" at the top
    double minValue;
    double maxValue;
    double defaultValue;
};

struct PluginParams {
    uint32_t (*count)(const Plugin* plugin);                              // [main]
    bool (*getInfo)(const Plugin* plugin, uint32_t index, ParamInfo* info); // [main]
    bool (*getValue)(const Plugin* plugin, Id paramId, double* value);      // [main]
    // [main] The value as text, into `capacity` bytes with the terminating zero.
    bool (*valueToText)(const Plugin* plugin, Id paramId, double value, char* text, uint32_t capacity);
    bool (*textToValue)(const Plugin* plugin, Id paramId, const char* text, double* value); // [main]
    // [active ? audio : main] Takes the host's parameter events and hands out the plug-in's, outside
    // process; never called at the same time as process.
    void (*flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

// HostParams::rescan flags
constexpr uint32_t kParamRescanValues = 1u << 0;
constexpr uint32_t kParamRescanText = 1u << 1;
constexpr uint32_t kParamRescanInfo = 1u << 2;
constexpr uint32_t kParamRescanAll = 1u << 3;

// HostParams::clear flags
constexpr uint32_t kParamClearAll = 1u << 0;
constexpr uint32_t kParamClearAutomations = 1u << 1;
constexpr uint32_t kParamClearModulations = 1u << 2;

struct HostParams {
    void (*rescan)(const Host* host, uint32_t flags);             // [main]
    void (*clear)(const Host* host, Id paramId, uint32_t flags);  // [main]
    // [any but audio] Asks for a flush, or for process if the plug-in is processing.
    void (*requestFlush)(const Host* host);
};

} // namespace clap
