#include "HostParameterChanges.h"

#include <algorithm>

namespace host {

using namespace vst3;

tresult PLUGIN_API HostParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    sampleOffset = points_[static_cast<size_t>(index)].first;
    value = points_[static_cast<size_t>(index)].second;
    return kResultOk;
}

tresult PLUGIN_API HostParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
    auto at = std::lower_bound(points_.begin(), points_.end(), sampleOffset,
                               [](const auto& point, int32 offset) { return point.first < offset; });
    if (at != points_.end() && at->first == sampleOffset) {
        at->second = value;
    } else {
        at = points_.insert(at, {sampleOffset, value});
    }
    index = static_cast<int32>(at - points_.begin());
    return kResultOk;
}

IParamValueQueue* PLUGIN_API HostParameterChanges::getParameterData(int32 index) {
    if (index < 0 || index >= getParameterCount()) return nullptr;
    return queues_[static_cast<size_t>(index)].get();
}

IParamValueQueue* PLUGIN_API HostParameterChanges::addParameterData(const ParamID& id, int32& index) {
    for (size_t i = 0; i < queues_.size(); ++i) {
        if (queues_[i]->getParameterId() == id) {
            index = static_cast<int32>(i);
            return queues_[i].get();
        }
    }
    queues_.push_back(makeHostObject<HostParamValueQueue>(id));
    index = static_cast<int32>(queues_.size() - 1);
    return queues_.back().get();
}

} // namespace host
