#pragma once
// The host context passed to initialize(). Its name is settable because plug-ins look at it (the state
// framing treats some hosts specially).
#include "HostObject.h"
#include "platform/WideString.h"
#include "vst3/HostApplication.h"

namespace host {

class HostApplication : public HostObject<vst3::IHostApplication> {
  public:
    explicit HostApplication(WideString name) : name_(std::move(name)) {}

    vst3::tresult PLUGIN_API getName(vst3::String128 name) override;
    // We create no host objects (messages, attribute lists) for plug-ins.
    vst3::tresult PLUGIN_API createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

  private:
    WideString name_;
};

} // namespace host
