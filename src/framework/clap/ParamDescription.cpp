#include "ParamDescription.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void copyText(const std::string& text, char* field, size_t size) {
    const size_t n = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, size - n);
}
} // namespace

void describeParam(const IParam& param, uint32_t id, clap::ParamInfo& info) {
    std::memset(&info, 0, sizeof info);
    info.id = id;
    info.flags = (param.GetCanAutomate() ? clap::kParamIsAutomatable : 0u) |
                 (param.GetStepCount() > 0 ? clap::kParamIsStepped : 0u);
    info.cookie = nullptr;
    copyText(param.GetName(), info.name, sizeof info.name);
    copyText(param.GetGroup(), info.module, sizeof info.module);
    info.minValue = param.GetMin();
    info.maxValue = param.GetMax();
    info.defaultValue = param.GetDefault();
}

bool paramValueText(const IParam& param, double value, char* text, uint32_t capacity) {
    if (!text || capacity == 0 || !std::isfinite(value)) return false;
    const std::string& label = param.GetLabel();
    const int n = std::snprintf(text, capacity, "%.*f%s%s", param.GetDisplayPrecision(), value,
                                label.empty() ? "" : " ", label.c_str());
    return n >= 0 && static_cast<uint32_t>(n) < capacity;
}

bool paramTextValue(const IParam& param, const char* text, double& value) {
    if (!text) return false;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || !std::isfinite(number)) return false;
    value = param.Constrain(number);
    return true;
}
