#pragma once
// The module's one export, `clap_entry`, and the plug-in factory that it hands out.
#include "Plugin.h"

namespace clap {

struct PluginEntry {
    Version clapVersion;
    // [main] Once after loading, with the module's path (a bundle's folder on some systems); false
    // refuses the module. May be called again after deinit.
    bool (*init)(const char* pluginPath);
    // [main] Before unloading.
    void (*deinit)();
    // [any] The factory named by `factoryId`, or null.
    const void* (*getFactory)(const char* factoryId);
};

constexpr char kPluginFactoryId[] = "clap.plugin-factory";

// [any] throughout.
struct PluginFactory {
    uint32_t (*getPluginCount)(const PluginFactory* factory);
    // Null for an index out of range.
    const PluginDescriptor* (*getPluginDescriptor)(const PluginFactory* factory, uint32_t index);
    // [main] A new instance (not yet initialised) for the host, or null for an unknown id.
    const Plugin* (*createPlugin)(const PluginFactory* factory, const Host* host, const char* pluginId);
};

// The name of the export.
constexpr char kEntrySymbol[] = "clap_entry";

} // namespace clap
