#include "HostParameters.h"

#include "MidiControllerNames.h"
#include "UnitList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kControllerDisplayPrecision = 4;

std::string formatNumber(double value, int precision) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", precision, value);
    return text;
}

std::string controllerTitle(int controller) {
    if (controller == kChannelPressureController) return "Channel Aftertouch";
    if (controller == kPitchBendController) return "Pitch Bend";
    return midiControllerName(controller);
}
} // namespace

void HostParameterList::build(const IPluginBase& plugin) {
    mPlugin = &plugin;
    mPluginParams = plugin.NParams();
    mMidiIn = plugin.DoesMIDIIn();
    for (int c = 0; c < kNumMidiControllerParams; ++c)
        mControllerValues[static_cast<size_t>(c)] = controllerDefault(c);
}

int HostParameterList::count() const {
    return mPluginParams + (mMidiIn ? kNumMidiControllerParams : 0);
}

bool HostParameterList::describe(int index, HostParameter& out) const {
    if (index < 0 || index >= count()) return false;
    if (index < mPluginParams) {
        const IParam& param = *mPlugin->GetParam(index);
        out = {static_cast<uint32_t>(index),
               param.GetName(),
               param.GetShortName(),
               param.GetLabel(),
               param.GetStepCount(),
               param.GetDefault(true),
               kRootUnitID,
               param.GetCanAutomate()};
        return true;
    }
    const int controller = index - mPluginParams;
    out = {kMidiControllerParamIDStart + static_cast<uint32_t>(controller),
           controllerTitle(controller),
           "",
           "",
           0,
           controllerDefault(controller),
           kMidiChannel1UnitID,
           false};
    return true;
}

int HostParameterList::pluginParamIndex(uint32_t id) const {
    return id < static_cast<uint32_t>(mPluginParams) ? static_cast<int>(id) : -1;
}

int HostParameterList::controllerOf(uint32_t id) const {
    if (!mMidiIn || id < kMidiControllerParamIDStart) return -1;
    const uint32_t controller = id - kMidiControllerParamIDStart;
    return controller < static_cast<uint32_t>(kNumMidiControllerParams) ? static_cast<int>(controller) : -1;
}

double HostParameterList::toPlain(uint32_t id, double normalized) const {
    const int index = pluginParamIndex(id);
    return index >= 0 ? mPlugin->GetParam(index)->FromNormalized(normalized) : normalized;
}

double HostParameterList::toNormalized(uint32_t id, double plain) const {
    const int index = pluginParamIndex(id);
    return index >= 0 ? mPlugin->GetParam(index)->ToNormalized(plain) : plain;
}

bool HostParameterList::displayText(uint32_t id, double normalized, std::string& out) const {
    const int index = pluginParamIndex(id);
    if (index >= 0) {
        const IParam& param = *mPlugin->GetParam(index);
        out = formatNumber(param.FromNormalized(normalized), param.GetDisplayPrecision());
        return true;
    }
    if (controllerOf(id) < 0) return false;
    out = formatNumber(std::clamp(normalized, 0.0, 1.0), kControllerDisplayPrecision);
    return true;
}

bool HostParameterList::parseText(uint32_t id, const std::string& text, double& normalized) const {
    if (!isKnown(id)) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(value)) return false;
    normalized = pluginParamIndex(id) >= 0 ? toNormalized(id, value) : std::clamp(value, 0.0, 1.0);
    return true;
}

double HostParameterList::normalizedValue(uint32_t id) const {
    const int index = pluginParamIndex(id);
    if (index >= 0) return mPlugin->GetParam(index)->GetNormalized();
    const int controller = controllerOf(id);
    return controller >= 0 ? mControllerValues[static_cast<size_t>(controller)] : 0.0;
}

bool HostParameterList::setControllerValue(uint32_t id, double normalized) {
    const int controller = controllerOf(id);
    if (controller < 0) return false;
    if (std::isfinite(normalized))
        mControllerValues[static_cast<size_t>(controller)] = std::clamp(normalized, 0.0, 1.0);
    return true;
}
