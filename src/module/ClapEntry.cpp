// The CLAP module's one export, clap_entry: its entry and exit functions count as the VST3 module's do,
// and its factory creates the one plug-in, Tessivar, for the host that asks.
#include "ModuleState.h"
#include "ProductIdentity.h"
#include "plugin/Tessivar.h"

#include "clap/Entry.h"

#include <cstring>
#include <mutex>

#ifdef _WIN32
#define TESSIVAR_EXPORT extern "C" // the export list is TessivarClap.def
#else
#define TESSIVAR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

const char* const kFeatures[] = {clap::kFeatureInstrument, clap::kFeatureSampler, clap::kFeatureStereo, nullptr};

const clap::PluginDescriptor kDescriptor{
    clap::kVersion,
    product::kClapId,
    product::kName,
    product::kVendor,
    product::kVendorUrl,
    "",
    "",
    product::kVersion,
    "Twelve one-shot note slots, C to B, each on its own stereo output",
    kFeatures,
};

// Instances are built one at a time across the process, as the VST3 module's are.
const clap::Plugin* createTessivar(const clap::Host* host) {
    static std::mutex creationLock;
    std::lock_guard<std::mutex> lock(creationLock);
    InstanceInfo info;
    info.clapHost = host;
    info.clapDescriptor = &kDescriptor;
    return (new Tessivar(info))->clapPlugin();
}

const clap::PluginFactory kFactory{
    [](const clap::PluginFactory*) -> uint32_t { return 1; },
    [](const clap::PluginFactory*, uint32_t index) { return index == 0 ? &kDescriptor : nullptr; },
    [](const clap::PluginFactory*, const clap::Host* host, const char* pluginId) -> const clap::Plugin* {
        if (!host || !clap::isCompatible(host->clapVersion) || !pluginId ||
            std::strcmp(pluginId, kDescriptor.id) != 0)
            return nullptr;
        try {
            return createTessivar(host);
        } catch (...) {
            return nullptr;
        }
    },
};

} // namespace

TESSIVAR_EXPORT const clap::PluginEntry clap_entry{
    clap::kVersion,
    [](const char*) { return module::enter(); },
    [] { module::exit(); },
    [](const char* factoryId) -> const void* {
        return factoryId && std::strcmp(factoryId, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
    },
};
