#include "BusLayout.h"

namespace {
std::vector<AudioBusDescription> describe(const std::vector<int>& channelCounts, const char* prefix) {
    std::vector<AudioBusDescription> buses;
    int firstChannel = 0;
    for (size_t i = 0; i < channelCounts.size(); ++i) {
        const bool first = i == 0;
        buses.push_back({prefix + std::to_string(i), channelCounts[i], firstChannel, first, first});
        firstChannel += channelCounts[i];
    }
    return buses;
}

std::vector<char> defaultActivation(const std::vector<AudioBusDescription>& buses) {
    std::vector<char> active;
    for (const AudioBusDescription& bus : buses)
        active.push_back(bus.defaultActive);
    return active;
}
} // namespace

void BusLayout::build(const ChannelIO& io, bool midiIn) {
    mInputs = describe(io.inputBuses, "Input ");
    mOutputs = describe(io.outputBuses, "Output ");
    mInputActive = defaultActivation(mInputs);
    mOutputActive = defaultActivation(mOutputs);
    mMidiIn = midiIn;
}

const AudioBusDescription* BusLayout::audioBus(Direction dir, int index) const {
    const auto& list = buses(dir);
    return index >= 0 && index < static_cast<int>(list.size()) ? &list[static_cast<size_t>(index)] : nullptr;
}

bool BusLayout::setAudioBusActive(Direction dir, int index, bool active) {
    if (!audioBus(dir, index)) return false;
    (dir == kIn ? mInputActive : mOutputActive)[static_cast<size_t>(index)] = active;
    return true;
}

bool BusLayout::isAudioBusActive(Direction dir, int index) const {
    return audioBus(dir, index) && (dir == kIn ? mInputActive : mOutputActive)[static_cast<size_t>(index)];
}
