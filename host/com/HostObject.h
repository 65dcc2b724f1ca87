#pragma once
// Reference counting and interface lookup for host-side objects that implement one VST3 interface.
// Objects live on the heap, start with one reference and delete themselves when the last one goes.
#include "ComPtr.h"
#include "vst3/ComObject.h"

namespace host {

template <typename Interface> class HostObject : public Interface {
  public:
    vst3::tresult PLUGIN_API queryInterface(const vst3::TUID iid, void** obj) override {
        if (!obj) return vst3::kInvalidArgument;
        return vst3::handOut(*this, vst3::interfaceOf<Interface>(this, iid), obj);
    }
    vst3::uint32 PLUGIN_API addRef() override { return references_.add(); }
    vst3::uint32 PLUGIN_API release() override {
        return references_.release([this] { delete this; });
    }

  protected:
    HostObject() = default;
    virtual ~HostObject() = default;

  private:
    vst3::ReferenceCount references_;
};

// Creates a host object; the returned pointer holds its first reference.
template <typename T, typename... Args> ComPtr<T> makeHostObject(Args&&... args) {
    return ComPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace host
