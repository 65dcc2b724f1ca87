#pragma once
// Drives a CLAP instance's process() block by block: owns the buffers of every output port and the input
// events of the next block, and lays them out the way hosts do. process() runs on the audio thread and
// allocates nothing; the events are queued on the main thread between blocks.
#include "ClapInstance.h"
#include "ProcessingSetup.h"
#include "clap/Events.h"
#include "clap/Process.h"

#include <cstdint>
#include <vector>

namespace host {

class ClapBlockProcessor {
  public:
    // After activation; 64-bit buffers for the ports that support them when the set-up asks for 64 bits.
    ClapBlockProcessor(const ClapInstance& instance, const ProcessingSetup& setup);

    // [main] Events of the next block, in time order; cleared after it. Up to kEventCapacity per block.
    static constexpr size_t kEventCapacity = 4096;
    bool addNote(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity);
    bool addMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2);

    // What buffers of ports the plug-in must not write (switched off ones) hold before each block; the
    // others are cleared.
    void setFill(uint32_t port, double value);

    // [audio] One process call of `frames` frames (up to the set-up's block size); the plug-in's status.
    int32_t process(uint32_t frames);

    int outputPortCount() const { return static_cast<int>(outputs_.size()); }
    int outputChannelCount(int port) const {
        return static_cast<int>(outputs_[static_cast<size_t>(port)].channels);
    }
    double output(int port, int channel, int frame) const;

  private:
    union HostEvent {
        clap::EventHeader header;
        clap::EventNote note;
        clap::EventMidi midi;
    };
    struct Port {
        uint32_t channels;
        bool wide; // 64-bit samples
        double fill;
        std::vector<std::vector<float>> samples32;
        std::vector<std::vector<double>> samples64;
        std::vector<float*> pointers32;
        std::vector<double*> pointers64;
    };

    const ClapInstance& instance_;
    uint32_t blockSize_;
    std::vector<Port> outputs_;
    std::vector<clap::AudioBuffer> buffers_;
    std::vector<HostEvent> events_;
    clap::InputEvents inEvents_{};
    clap::OutputEvents outEvents_{};
    int64_t position_ = 0;
};

} // namespace host
