#pragma once
// The buses the host sees, built from the channel I/O description: audio inputs "Input %i" and
// outputs "Output %i" (the first of each main and active by default, the rest auxiliary and
// inactive), and with MIDI input one event input "MIDI Input". Tracks which buses the host activated.
#include "framework/ChannelIO.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct AudioBusDescription {
    std::string name;
    int channels;
    int firstChannel; // index of the bus's first channel among all channels of its direction
    bool main;        // bus type main, else auxiliary
    bool defaultActive;
};

class BusLayout {
  public:
    enum Direction { kIn = 0, kOut = 1 };

    void build(const ChannelIO& io, bool midiIn);

    int audioBusCount(Direction dir) const { return static_cast<int>(buses(dir).size()); }
    const AudioBusDescription* audioBus(Direction dir, int index) const;
    int eventInputCount() const { return mMidiIn ? 1 : 0; }
    static const char* eventInputName() { return "MIDI Input"; }

    // [UI] Returns false for a bus that does not exist. Hosts change activation only while processing is
    // off, but a stop may come on the audio thread at the same moment: the audio thread sees the change
    // from its next block on.
    bool setAudioBusActive(Direction dir, int index, bool active);

    // [audio] At a block's start: the activation the whole block uses, however the host changes it meanwhile.
    void takeActivationForBlock();
    // [audio] Whether the block uses bus `index` of `dir`.
    bool activeInBlock(Direction dir, int index) const {
        return activation(dir)[static_cast<size_t>(index)].inBlock;
    }

    // [audio] visit(bus, channelOfBus, channel, active) for every channel of every audio bus of `dir`, in
    // order, with the block's activation; `channel` counts all channels of the direction.
    template <typename Visit> void forEachAudioChannel(Direction dir, Visit visit) const {
        for (int b = 0; b < audioBusCount(dir); ++b) {
            const AudioBusDescription& bus = buses(dir)[static_cast<size_t>(b)];
            const bool active = activeInBlock(dir, b);
            for (int c = 0; c < bus.channels; ++c)
                visit(b, c, bus.firstChannel + c, active);
        }
    }

  private:
    struct Activation {
        std::atomic<bool> requested{false}; // [UI] writes, [audio] reads
        bool inBlock = false;               // [audio] only
    };
    using Activations = std::unique_ptr<Activation[]>;

    const std::vector<AudioBusDescription>& buses(Direction dir) const {
        return dir == kIn ? mInputs : mOutputs;
    }
    const Activations& activation(Direction dir) const { return dir == kIn ? mInputActive : mOutputActive; }
    static Activations defaultActivation(const std::vector<AudioBusDescription>& buses);

    std::vector<AudioBusDescription> mInputs, mOutputs;
    Activations mInputActive, mOutputActive;
    bool mMidiIn = false;
};
