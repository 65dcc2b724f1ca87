#pragma once
// Sample-accurate parameter changes passed to and from process().
#include "Base.h"

namespace vst3 {

using ParamID = uint32;
using ParamValue = double;

// The changes of one parameter within a block, in ascending sample offset.
class IParamValueQueue : public FUnknown {
  public:
    virtual ParamID PLUGIN_API getParameterId() = 0;
    virtual int32 PLUGIN_API getPointCount() = 0;
    virtual tresult PLUGIN_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult PLUGIN_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
    static constexpr TUID iid = VST3_UID(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

// All changed parameters of a block, one queue each.
class IParameterChanges : public FUnknown {
  public:
    virtual int32 PLUGIN_API getParameterCount() = 0;
    virtual IParamValueQueue* PLUGIN_API getParameterData(int32 index) = 0;
    virtual IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) = 0;
    static constexpr TUID iid = VST3_UID(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

} // namespace vst3
