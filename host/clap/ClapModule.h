#pragma once
// A CLAP module loaded from disk: its entry, initialised with the module's path, and its plug-in factory.
#include "clap/Entry.h"

#include <memory>
#include <string>
#include <vector>

namespace host {

class ClapModule {
  public:
    // [main] path (UTF-8) names the module file. On failure returns null and says why in error.
    static std::unique_ptr<ClapModule> load(const std::string& path, std::string& error);
    ~ClapModule(); // deinit, then unload

    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    const clap::PluginEntry& entry() const { return *entry_; }
    const clap::PluginFactory& factory() const { return *factory_; }
    // Every descriptor the factory lists, in its order.
    std::vector<const clap::PluginDescriptor*> descriptors() const;
    // The descriptor of that id, or the first when id is empty; null when there is none.
    const clap::PluginDescriptor* find(const std::string& id) const;

  private:
    ClapModule() = default;

    void* library_ = nullptr;
    const clap::PluginEntry* entry_ = nullptr;
    bool initialised_ = false;
    const clap::PluginFactory* factory_ = nullptr;
};

// Whether a module path names a CLAP module rather than a VST3 one: by its extension, as hosts tell.
bool isClapModulePath(const std::string& path);

} // namespace host
