/*
 * Opens a plug-in library, checks and initialises its entry and fetches its factory, storing each
 * result in the module at once so that the destructor undoes just the steps that succeeded.
 * Descriptors point into the plug-in's own memory, so the module must outlive their use.
 */
#include "ClapModule.h"

#include "platform/DynamicLibrary.h"
#include "platform/WideString.h"

#include <cctype>
#include <filesystem>

namespace host {

std::unique_ptr<ClapModule> ClapModule::load(const std::string& path, std::string& error) {
    std::unique_ptr<ClapModule> module(new ClapModule);
    std::error_code ignored;
    // The entry gets the path as hosts give it: absolute, so that the plug-in finds what lies beside it.
    const std::string absolute =
        std::filesystem::absolute(std::filesystem::u8path(path), ignored).make_preferred().u8string();
    module->library_ = platform::loadLibrary(platform::fromUtf8(absolute));
    if (!module->library_) {
        error = "cannot load the module " + path;
        return nullptr;
    }
    module->entry_ =
        static_cast<const clap::PluginEntry*>(platform::librarySymbol(module->library_, clap::kEntrySymbol));
    if (!module->entry_) {
        error = std::string("the module exports no ") + clap::kEntrySymbol;
        return nullptr;
    }
    // Checked before any function of the entry is called, because their layout is known only for a
    // compatible version.
    if (!clap::isCompatible(module->entry_->clapVersion)) {
        error = "the module's CLAP version is not 1.x";
        return nullptr;
    }
    // Remembered so that deinit runs only after an init that succeeded.
    module->initialised_ = module->entry_->init(absolute.c_str());
    if (!module->initialised_) {
        error = "the module's init failed";
        return nullptr;
    }
    module->factory_ =
        static_cast<const clap::PluginFactory*>(module->entry_->getFactory(clap::kPluginFactoryId));
    if (!module->factory_) {
        error = "the module has no plug-in factory";
        return nullptr;
    }
    return module;
}

// deinit comes first because entry_ points into the library, which may be gone after the release.
ClapModule::~ClapModule() {
    if (initialised_) entry_->deinit();
    if (library_) platform::releaseLibrary(library_);
}

std::vector<const clap::PluginDescriptor*> ClapModule::descriptors() const {
    std::vector<const clap::PluginDescriptor*> result;
    const uint32_t count = factory_->getPluginCount(factory_);
    for (uint32_t i = 0; i < count; ++i) {
        // Null descriptors are dropped, so callers need not test for them.
        if (const clap::PluginDescriptor* d = factory_->getPluginDescriptor(factory_, i)) result.push_back(d);
    }
    return result;
}

const clap::PluginDescriptor* ClapModule::find(const std::string& id) const {
    for (const clap::PluginDescriptor* d : descriptors()) {
        // A descriptor with a null id can match only an empty request; the test keeps null out of
        // the string comparison.
        if (id.empty() || (d->id && id == d->id)) return d;
    }
    return nullptr;
}

// "Synth.CLAP/" counts: trailing separators go first and case is ignored. A bare ".clap" does not,
// as something must precede the extension.
bool isClapModulePath(const std::string& path) {
    std::string name = path;
    while (!name.empty() && (name.back() == '/' || name.back() == '\\'))
        name.pop_back();
    constexpr char kExtension[] = ".clap";
    const size_t length = sizeof kExtension - 1;
    if (name.size() <= length) return false;
    for (size_t i = 0; i < length; ++i) {
        // The cast matters for UTF-8 paths: tolower is undefined for the negative values a signed
        // char can give.
        if (std::tolower(static_cast<unsigned char>(name[name.size() - length + i])) != kExtension[i])
            return false;
    }
    return true;
}

} // namespace host
