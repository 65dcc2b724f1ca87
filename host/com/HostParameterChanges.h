#pragma once
// Parameter changes for one process() call: a queue of points per parameter.
#include "HostObject.h"
#include "vst3/ParameterChanges.h"

#include <utility>
#include <vector>

namespace host {

class HostParamValueQueue : public HostObject<vst3::IParamValueQueue> {
  public:
    explicit HostParamValueQueue(vst3::ParamID id) : id_(id) { points_.reserve(16); }

    vst3::ParamID PLUGIN_API getParameterId() override { return id_; }
    vst3::int32 PLUGIN_API getPointCount() override { return static_cast<vst3::int32>(points_.size()); }
    vst3::tresult PLUGIN_API getPoint(vst3::int32 index, vst3::int32& sampleOffset,
                                      vst3::ParamValue& value) override;
    // Keeps the points in ascending offset; a point at an existing offset replaces its value.
    vst3::tresult PLUGIN_API addPoint(vst3::int32 sampleOffset, vst3::ParamValue value,
                                      vst3::int32& index) override;

  private:
    vst3::ParamID id_;
    std::vector<std::pair<vst3::int32, vst3::ParamValue>> points_;
};

class HostParameterChanges : public HostObject<vst3::IParameterChanges> {
  public:
    vst3::int32 PLUGIN_API getParameterCount() override { return static_cast<vst3::int32>(queues_.size()); }
    vst3::IParamValueQueue* PLUGIN_API getParameterData(vst3::int32 index) override;
    // The queue of that parameter, made on first use.
    vst3::IParamValueQueue* PLUGIN_API addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

    void clear() { queues_.clear(); }

  private:
    std::vector<ComPtr<HostParamValueQueue>> queues_;
};

} // namespace host
