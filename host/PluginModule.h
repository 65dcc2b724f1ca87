#pragma once
// A VST3 module loaded from disk: its entry points and its class factory.
#include "com/ComPtr.h"
#include "vst3/Factory.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

struct ClassDescription {
    vst3::TUID cid;
    std::string name; // UTF-8 throughout
    std::string category;
    std::string subCategories;
    std::string vendor;
    std::string version;
    std::string sdkVersion;
    vst3::int32 cardinality = 0;
    vst3::uint32 classFlags = 0;
};

class PluginModule {
  public:
    // path (UTF-8) names the module file or its bundle. On failure returns null and says why in error.
    static std::unique_ptr<PluginModule> load(const std::string& path, std::string& error);
    ~PluginModule(); // releases the factory, calls the exit entry point, unloads

    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // The factory obtained when the module was loaded.
    const ComPtr<vst3::IPluginFactory>& factory() const { return factory_; }
    // A fresh call of the module's GetPluginFactory (the caller owns the reference it returns).
    vst3::IPluginFactory* callGetPluginFactory() const;
    void* symbol(const char* name) const;

    vst3::PFactoryInfo factoryInfo() const;
    // Every class, with the richest information the factory offers (UTF-16 before plain).
    std::vector<ClassDescription> classes() const;

  private:
    PluginModule() = default;

    void* library_ = nullptr;
    vst3::GetFactoryProc getFactory_ = nullptr;
    bool entered_ = false;
    ComPtr<vst3::IPluginFactory> factory_;
};

// Formats a class identifier as 32 hexadecimal digits, in memory order.
std::string formatClassId(const vst3::TUID cid);

} // namespace host
