#pragma once
// Builds and reads the plug-in's stored state: the only way a host can hand a slot its file.
// Layout (little-endian doubles): 1.0, the 37 parameter values, then per slot its path as one double
// per UTF-16 code unit and a 0.0 terminator; then the wrapper's 32-bit bypass flag.
#include "platform/WideString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace host {

constexpr int kStateParameterCount = 37;
constexpr int kStateSlotCount = 12;
constexpr double kDefaultGain = 85.0;

struct PluginState {
    std::array<double, kStateParameterCount> parameters{kDefaultGain}; // the rest 0.0
    std::array<WideString, kStateSlotCount> slotPaths;
    int32_t bypass = 0;
};

std::vector<uint8_t> buildState(const PluginState& state);

// Reads what buildState writes; false when the bytes end early.
bool parseState(const std::vector<uint8_t>& bytes, PluginState& state);

} // namespace host
