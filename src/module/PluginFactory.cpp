#include "PluginFactory.h"

#include "framework/vst3/AbiText.h"

#include <cstring>
#include <new>
#include <string>

using namespace vst3;

namespace {
template <size_t N> std::string fieldText(const char8 (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

template <size_t N> void copyWide(const char8 (&from)[N], char16 (&to)[N]) {
    copyToField(fieldText(from), to, N);
}

PClassInfoW wideInfoOf(const PClassInfo2& info) {
    PClassInfoW wide;
    std::memset(&wide, 0, sizeof wide);
    std::memcpy(wide.cid, info.cid, sizeof wide.cid);
    wide.cardinality = info.cardinality;
    std::memcpy(wide.category, info.category, sizeof wide.category);
    copyWide(info.name, wide.name);
    wide.classFlags = info.classFlags;
    std::memcpy(wide.subCategories, info.subCategories, sizeof wide.subCategories);
    copyWide(info.vendor, wide.vendor);
    copyWide(info.version, wide.version);
    copyWide(info.sdkVersion, wide.sdkVersion);
    return wide;
}
} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : mInfo(info) {}

void CPluginFactory::registerClass(const PClassInfo2& info, CreateFunction create) {
    mClasses.push_back({info, wideInfoOf(info), create});
}

bool CPluginFactory::tryAddRef() {
    return mReferences.addUnlessReleased();
}

tresult PLUGIN_API CPluginFactory::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    return handOut(*this, interfaceOf<IPluginFactory3, IPluginFactory2, IPluginFactory>(this, iid), obj);
}

tresult PLUGIN_API CPluginFactory::getFactoryInfo(PFactoryInfo* info) {
    if (!info) return kInvalidArgument;
    *info = mInfo;
    return kResultOk;
}

int32 PLUGIN_API CPluginFactory::countClasses() {
    return static_cast<int32>(mClasses.size());
}

const CPluginFactory::RegisteredClass* CPluginFactory::registered(int32 index) const {
    return index >= 0 && index < static_cast<int32>(mClasses.size()) ? &mClasses[static_cast<size_t>(index)]
                                                                     : nullptr;
}

tresult PLUGIN_API CPluginFactory::getClassInfo(int32 index, PClassInfo* info) {
    const RegisteredClass* entry = registered(index);
    if (!entry || !info) return kInvalidArgument;
    std::memcpy(info->cid, entry->info.cid, sizeof info->cid);
    info->cardinality = entry->info.cardinality;
    std::memcpy(info->category, entry->info.category, sizeof info->category);
    std::memcpy(info->name, entry->info.name, sizeof info->name);
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info) {
    const RegisteredClass* entry = registered(index);
    if (!entry || !info) return kInvalidArgument;
    *info = entry->info;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
    const RegisteredClass* entry = registered(index);
    if (!entry || !info) return kInvalidArgument;
    *info = entry->wideInfo;
    return kResultOk;
}

tresult PLUGIN_API CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj) {
    if (!obj) return kInvalidArgument;
    *obj = nullptr;
    if (!cid || !iid) return kInvalidArgument;
    for (const RegisteredClass& entry : mClasses) {
        if (!uidEquals(cid, entry.info.cid)) continue;
        FUnknown* instance = nullptr;
        try {
            instance = entry.create();
        } catch (const std::bad_alloc&) {
            return kOutOfMemory;
        } catch (...) {
            return kInternalError;
        }
        if (!instance) return kOutOfMemory;
        // The creation reference goes; the host keeps the one its interface brought, if any.
        const tresult result = instance->queryInterface(iid, obj);
        instance->release();
        if (result != kResultOk || !*obj) {
            *obj = nullptr;
            return kNoInterface;
        }
        return kResultOk;
    }
    return kNoInterface;
}

// Nothing in the classes needs the host's context before an instance is initialised.
tresult PLUGIN_API CPluginFactory::setHostContext(FUnknown*) {
    return kNotImplemented;
}
