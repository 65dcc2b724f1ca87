#pragma once
// The module's class factory: its factory information and the classes it creates, each with its class
// information and a creation function. It answers in all three forms (IPluginFactory, 2 and 3).
#include "vst3/ComObject.h"
#include "vst3/Factory.h"

#include <cstddef>
#include <vector>

class CPluginFactory final : public vst3::IPluginFactory3 {
  public:
    // Creates one instance with one reference, as the interface the class hands out.
    using CreateFunction = vst3::FUnknown* (*)();
    // Runs when the last reference goes, just before the factory is deleted.
    using LastReleaseFunction = void (*)(CPluginFactory* factory);

    // One reference, held by the caller.
    explicit CPluginFactory(const vst3::PFactoryInfo& info);
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Registers a class; its UTF-16 information is made here. Throws std::bad_alloc.
    void registerClass(const vst3::PClassInfo2& info, CreateFunction create);
    // Set before the factory is handed out.
    void setLastReleaseFunction(LastReleaseFunction onLastRelease) { mOnLastRelease = onLastRelease; }
    // [any] Adds a reference unless the last one is already gone.
    bool tryAddRef();

    // [any]
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override;
    vst3::uint32 PLUGIN_API addRef() override { return mReferences.add(); }
    vst3::uint32 PLUGIN_API release() override {
        return mReferences.release([this] {
            if (mOnLastRelease) mOnLastRelease(this);
            delete this;
        });
    }

    // [any]
    vst3::tresult PLUGIN_API getFactoryInfo(vst3::PFactoryInfo* info) override;
    vst3::int32 PLUGIN_API countClasses() override;
    vst3::tresult PLUGIN_API getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
    vst3::tresult PLUGIN_API createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
    vst3::tresult PLUGIN_API getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
    vst3::tresult PLUGIN_API getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
    vst3::tresult PLUGIN_API setHostContext(vst3::FUnknown* context) override;

  private:
    ~CPluginFactory() = default;

    struct RegisteredClass {
        vst3::PClassInfo2 info;
        vst3::PClassInfoW wideInfo;
        CreateFunction create;
    };
    const RegisteredClass* registered(vst3::int32 index) const;

    vst3::ReferenceCount mReferences;
    vst3::PFactoryInfo mInfo;
    LastReleaseFunction mOnLastRelease = nullptr;
    std::vector<RegisteredClass> mClasses;
};
