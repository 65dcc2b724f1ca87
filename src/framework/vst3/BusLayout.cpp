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
} // namespace

BusLayout::Activations BusLayout::defaultActivation(const std::vector<AudioBusDescription>& buses) {
    Activations activation(new Activation[buses.size()]);
    for (size_t i = 0; i < buses.size(); ++i) {
        activation[i].requested.store(buses[i].defaultActive, std::memory_order_relaxed);
        activation[i].inBlock = buses[i].defaultActive;
    }
    return activation;
}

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
    activation(dir)[static_cast<size_t>(index)].requested.store(active, std::memory_order_relaxed);
    return true;
}

void BusLayout::takeActivationForBlock() {
    for (Direction dir : {kIn, kOut})
        for (size_t i = 0; i < buses(dir).size(); ++i) {
            Activation& bus = activation(dir)[i];
            bus.inBlock = bus.requested.load(std::memory_order_relaxed);
        }
}
