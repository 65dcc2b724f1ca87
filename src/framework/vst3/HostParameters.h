#pragma once
// The parameters as the host sees them: the plug-in's own (ID = index, in the root unit), then, with
// MIDI input, 130 parameters standing for MIDI controllers 0..127, channel pressure and pitch bend
// (IDs 65538 + n, in the MIDI channel 1 unit). ID 65536 is reserved for bypass, which is not listed.
#include "framework/IPluginBase.h"

#include <array>
#include <cstdint>
#include <string>

constexpr uint32_t kBypassParamID = 65536;
constexpr uint32_t kMidiControllerParamIDStart = 65538;
constexpr int kNumMidiControllerParams = 130;
constexpr int kChannelPressureController = 128;
constexpr int kPitchBendController = 129;

struct HostParameter {
    uint32_t id;
    std::string title;
    std::string shortTitle;
    std::string units;
    int stepCount; // 0: continuous
    double defaultNormalized;
    int unitId;
    bool canAutomate;
};

class HostParameterList {
  public:
    // [UI] From the plug-in's parameter list and MIDI configuration; all controllers at their defaults.
    void build(const IPluginBase& plugin);

    int count() const;
    bool describe(int index, HostParameter& out) const;

    // What an ID stands for: a plug-in parameter index, or a controller number 0..129; -1 when not.
    int pluginParamIndex(uint32_t id) const;
    int controllerOf(uint32_t id) const;
    bool isKnown(uint32_t id) const { return pluginParamIndex(id) >= 0 || controllerOf(id) >= 0; }

    // Conversions; an unknown ID passes the value through.
    double toPlain(uint32_t id, double normalized) const;
    double toNormalized(uint32_t id, double plain) const;
    // Display text of a normalized value: plug-in parameters show their plain value with their display
    // precision, controllers their normalized value. False for an unknown ID.
    bool displayText(uint32_t id, double normalized, std::string& out) const;
    // The inverse: a number as displayText writes it. False for an unknown ID or a text without a number.
    bool parseText(uint32_t id, const std::string& text, double& normalized) const;

    // [UI] Current normalized value; 0 for an unknown ID.
    double normalizedValue(uint32_t id) const;
    // [UI] A controller parameter's value as the host last set it; false when `id` is not one.
    bool setControllerValue(uint32_t id, double normalized);

  private:
    const IPluginBase* mPlugin = nullptr;
    int mPluginParams = 0;
    bool mMidiIn = false;
    std::array<double, kNumMidiControllerParams> mControllerValues{};
};

// The default normalized value of controller parameter n: centre for pitch bend, else 0.
inline double controllerDefault(int controller) {
    return controller == kPitchBendController ? 0.5 : 0.0;
}
