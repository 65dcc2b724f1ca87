#pragma once
// A plug-in's description, the plug-in instance and the host it lives in.
#include "Base.h"
#include "Process.h"

namespace clap {

struct PluginDescriptor {
    Version clapVersion;
    const char* id; // reverse domain name, unique and stable
    const char* name;
    const char* vendor;      // may be null
    const char* url;         // may be null
    const char* manualUrl;   // may be null
    const char* supportUrl;  // may be null
    const char* version;     // may be null
    const char* description; // may be null
    const char* const* features; // ended by a null pointer
};

// Features a descriptor may list.
constexpr char kFeatureInstrument[] = "instrument";
constexpr char kFeatureSampler[] = "sampler";
constexpr char kFeatureStereo[] = "stereo";

struct Plugin {
    const PluginDescriptor* desc;
    void* pluginData; // the plug-in's own
    // [main] Once, right after creation: false and the host destroys the instance.
    bool (*init)(const Plugin* plugin);
    // [main] Also without init, and while active (deactivating first is the host's duty).
    void (*destroy)(const Plugin* plugin);
    // [main & !active] The only place where processing may be prepared: memory, files.
    bool (*activate)(const Plugin* plugin, double sampleRate, uint32_t minFramesCount,
                     uint32_t maxFramesCount);
    void (*deactivate)(const Plugin* plugin); // [main & active]
    // [audio & active & !processing]
    bool (*startProcessing)(const Plugin* plugin);
    void (*stopProcessing)(const Plugin* plugin); // [audio & active & processing]
    // [audio & active] Clears every buffer and voice.
    void (*reset)(const Plugin* plugin);
    // [audio & active & processing]
    int32_t (*process)(const Plugin* plugin, const Process* process);
    // [any] The plug-in's extension of that id, or null.
    const void* (*getExtension)(const Plugin* plugin, const char* id);
    // [main] After the plug-in asked for it with Host::requestCallback.
    void (*onMainThread)(const Plugin* plugin);
};

struct Host {
    Version clapVersion;
    void* hostData; // the host's own
    const char* name;
    const char* vendor; // may be null
    const char* url;    // may be null
    const char* version;
    // [any] The host's extension of that id, or null.
    const void* (*getExtension)(const Host* host, const char* extensionId);
    // [any] Asks for deactivate and activate again.
    void (*requestRestart)(const Host* host);
    // [any] Asks for processing to start (or activation and processing).
    void (*requestProcess)(const Host* host);
    // [any] Asks for Plugin::onMainThread to be called on the main thread.
    void (*requestCallback)(const Host* host);
};

} // namespace clap
