// The VST3 module's entry points: GetPluginFactory, the entry and exit functions (Windows: InitDll and
// ExitDll, beside the library entry point of DllMain.cpp; Linux: ModuleEntry and ModuleExit), and the one
// class the factory creates.
#include "ModuleState.h"
#include "PluginFactory.h"
#include "ProductIdentity.h"
#include "plugin/Tessivar.h"

#include "framework/vst3/AbiText.h"

#include <cstring>
#include <mutex>

#ifdef _WIN32
#define TESSIVAR_EXPORT extern "C" // the export list is Tessivar.def
#else
#define TESSIVAR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace vst3;

namespace {

// The class identifier: two fixed words, then the manufacturer ID and the unique ID of the configuration.
constexpr uint32 kMfrID = static_cast<uint32>(fourCharCode(product::kManufacturerId));
constexpr uint32 kUniqueID = static_cast<uint32>(fourCharCode(product::kUniqueId));
constexpr TUID kTessivarClassID = VST3_UID(product::kClassIdWord1, product::kClassIdWord2, kMfrID, kUniqueID);

PFactoryInfo factoryInfo() {
    PFactoryInfo info;
    copyToField(product::kVendor, info.vendor, sizeof info.vendor);
    copyToField(product::kVendorUrl, info.url, sizeof info.url);
    copyToField(product::kVendorEmail, info.email, sizeof info.email);
    info.flags = PFactoryInfo::kUnicode;
    return info;
}

PClassInfo2 classInfo() {
    PClassInfo2 info;
    std::memset(&info, 0, sizeof info);
    std::memcpy(info.cid, kTessivarClassID, sizeof info.cid);
    info.cardinality = PClassInfo::kManyInstances;
    copyToField("Audio Module Class", info.category, sizeof info.category);
    copyToField(product::kName, info.name, sizeof info.name);
    info.classFlags = kSimpleModeSupported;
    copyToField("Instrument|Synth", info.subCategories, sizeof info.subCategories);
    copyToField(product::kVersion, info.version, sizeof info.version);
    copyToField("VST 3.7.7", info.sdkVersion, sizeof info.sdkVersion);
    return info;
}

// Instances are built one at a time across the process.
FUnknown* createTessivar() {
    static std::mutex creationLock;
    std::lock_guard<std::mutex> lock(creationLock);
    IPlugVST3* plugin = new Tessivar(InstanceInfo{});
    return static_cast<IAudioProcessor*>(plugin);
}

// The factory stays the same while the host holds it, and is forgotten once fully released.
std::mutex& factoryLock() {
    static std::mutex lock;
    return lock;
}
CPluginFactory* gFactory = nullptr;

void forgetFactory(CPluginFactory* factory) {
    std::lock_guard<std::mutex> lock(factoryLock());
    if (gFactory == factory) gFactory = nullptr;
}

} // namespace

// [any]
TESSIVAR_EXPORT IPluginFactory* PLUGIN_API GetPluginFactory() {
    try {
        std::lock_guard<std::mutex> lock(factoryLock());
        if (gFactory && gFactory->tryAddRef()) return gFactory;
        auto* factory = new CPluginFactory(factoryInfo());
        try {
            factory->registerClass(classInfo(), createTessivar);
        } catch (...) {
            factory->release();
            return nullptr;
        }
        factory->setLastReleaseFunction(forgetFactory);
        gFactory = factory;
        return factory;
    } catch (...) {
        return nullptr;
    }
}

#ifdef _WIN32
// [any]
TESSIVAR_EXPORT bool PLUGIN_API InitDll() {
    return module::enter();
}

// [any]
TESSIVAR_EXPORT bool PLUGIN_API ExitDll() {
    return module::exit();
}
#else
// [any] The host passes the handle it loaded the module with; the module finds its own file by address.
TESSIVAR_EXPORT bool PLUGIN_API ModuleEntry(void*) {
    return module::enter();
}

// [any]
TESSIVAR_EXPORT bool PLUGIN_API ModuleExit() {
    return module::exit();
}
#endif
