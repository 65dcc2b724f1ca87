#include "PluginModule.h"

#include "ModuleLocation.h"
#include "platform/DynamicLibrary.h"
#include "platform/WideString.h"

#include <cstring>

namespace host {

using namespace vst3;

namespace {

// Windows modules export InitDll/ExitDll, Linux ones ModuleEntry/ModuleExit.
using InitDllProc = bool(PLUGIN_API*)();
using ModuleEntryProc = bool(PLUGIN_API*)(void*);

template <size_t N> std::string fixedText(const char8 (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

template <size_t N> std::string fixedText(const char16 (&text)[N]) {
    size_t length = 0;
    while (length < N && text[length])
        ++length;
    return platform::toUtf8(WideString(text, length));
}

// The long forms of the class information (8-bit and UTF-16 text) carry the same fields.
template <typename Info> void describeFully(ClassDescription& d, const Info& info) {
    std::memcpy(d.cid, info.cid, sizeof(TUID));
    d.name = fixedText(info.name);
    d.category = fixedText(info.category);
    d.subCategories = fixedText(info.subCategories);
    d.vendor = fixedText(info.vendor);
    d.version = fixedText(info.version);
    d.sdkVersion = fixedText(info.sdkVersion);
    d.cardinality = info.cardinality;
    d.classFlags = info.classFlags;
}

} // namespace

std::unique_ptr<PluginModule> PluginModule::load(const std::string& path, std::string& error) {
    std::unique_ptr<PluginModule> module(new PluginModule);
    module->library_ = platform::loadLibrary(platform::fromUtf8(moduleFileOf(path)));
    if (!module->library_) {
        error = "cannot load the module " + path;
        return nullptr;
    }
    module->getFactory_ = reinterpret_cast<GetFactoryProc>(module->symbol("GetPluginFactory"));
    if (!module->getFactory_) {
        error = "the module exports no GetPluginFactory";
        return nullptr;
    }
    if (auto init = reinterpret_cast<InitDllProc>(module->symbol("InitDll"))) {
        module->entered_ = init();
    } else if (auto entry = reinterpret_cast<ModuleEntryProc>(module->symbol("ModuleEntry"))) {
        module->entered_ = entry(module->library_);
    } else {
        module->entered_ = true; // nothing to enter
    }
    if (!module->entered_) {
        error = "the module's entry function failed";
        return nullptr;
    }
    module->factory_ = ComPtr<IPluginFactory>::adopt(module->getFactory_());
    if (!module->factory_) {
        error = "GetPluginFactory returned no factory";
        return nullptr;
    }
    return module;
}

PluginModule::~PluginModule() {
    factory_.reset();
    if (entered_) {
        if (auto exit = reinterpret_cast<InitDllProc>(symbol("ExitDll"))) {
            exit();
        } else if (auto moduleExit = reinterpret_cast<InitDllProc>(symbol("ModuleExit"))) {
            moduleExit();
        }
    }
    if (library_) platform::releaseLibrary(library_);
}

IPluginFactory* PluginModule::callGetPluginFactory() const {
    return getFactory_();
}

void* PluginModule::symbol(const char* name) const {
    return platform::librarySymbol(library_, name);
}

PFactoryInfo PluginModule::factoryInfo() const {
    PFactoryInfo info{};
    factory_->getFactoryInfo(&info);
    return info;
}

std::vector<ClassDescription> PluginModule::classes() const {
    std::vector<ClassDescription> result;
    const ComPtr<IPluginFactory2> factory2 = factory_.as<IPluginFactory2>();
    const ComPtr<IPluginFactory3> factory3 = factory_.as<IPluginFactory3>();
    const int32 count = factory_->countClasses();
    for (int32 i = 0; i < count; ++i) {
        ClassDescription d;
        PClassInfoW infoW{};
        PClassInfo2 info2{};
        PClassInfo info{};
        if (factory3 && factory3->getClassInfoUnicode(i, &infoW) == kResultOk) {
            describeFully(d, infoW);
        } else if (factory2 && factory2->getClassInfo2(i, &info2) == kResultOk) {
            describeFully(d, info2);
        } else if (factory_->getClassInfo(i, &info) == kResultOk) {
            std::memcpy(d.cid, info.cid, sizeof(TUID));
            d.name = fixedText(info.name);
            d.category = fixedText(info.category);
            d.cardinality = info.cardinality;
        } else {
            continue;
        }
        result.push_back(d);
    }
    return result;
}

std::string formatClassId(const TUID cid) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        const auto byte = static_cast<unsigned char>(cid[i]);
        out += digits[byte >> 4];
        out += digits[byte & 0xF];
    }
    return out;
}

} // namespace host
