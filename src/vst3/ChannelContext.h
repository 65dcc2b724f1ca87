#pragma once
// The host tells the plug-in about the channel (track) it sits on.
#include "Base.h"
#include "Messages.h"

namespace vst3 {
namespace ChannelContext {

class IInfoListener : public FUnknown {
  public:
    virtual tresult PLUGIN_API setChannelContextInfos(IAttributeList* list) = 0;
    static constexpr TUID iid = VST3_UID(0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0);
};

} // namespace ChannelContext
} // namespace vst3
