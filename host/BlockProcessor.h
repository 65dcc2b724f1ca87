#pragma once
// Drives process() block by block: owns the audio buffers of every bus, the event list, the parameter
// changes and the process context, and lays them out in ProcessData the way hosts do.
#include "PluginInstance.h"
#include "ProcessingSetup.h"
#include "com/HostEventList.h"
#include "com/HostParameterChanges.h"

#include <chrono>
#include <functional>
#include <vector>

namespace host {

struct BlockProcessorOptions : ProcessingSetup {
    vst3::int32 processMode = vst3::kRealtime;
    // Inactive output buses get null channel pointers instead of buffers, as some hosts do.
    bool nullBuffersForInactiveBuses = false;
    // What the buffers of inactive output buses hold before each block (tests see whether they are
    // written); the others are cleared.
    double inactiveOutputFill = 0.0;
};

class BlockProcessor {
  public:
    // Reads the instance's buses; activate buses before the first process call through activateBus here.
    BlockProcessor(PluginInstance& instance, const BlockProcessorOptions& options);

    bool activateBus(vst3::BusDirection direction, vst3::int32 index, bool state);

    // Events and parameter changes for the next block; cleared after it.
    HostEventList& events() { return *events_.get(); }
    HostParameterChanges& parameterChanges() { return *inputChanges_.get(); }

    // One process call of `frames` frames (0 to blockSize); buffers are cleared (or filled) first.
    vst3::tresult process(vst3::int32 frames);

    int outputBusCount() const { return static_cast<int>(outputs_.size()); }
    int outputChannelCount(int bus) const { return outputs_[static_cast<size_t>(bus)].channels; }
    bool outputBusActive(int bus) const { return outputs_[static_cast<size_t>(bus)].active; }
    // Sample of the last block, as a double whatever the processing precision.
    double output(int bus, int channel, int frame) const;
    vst3::int64 framesProcessed() const { return position_; }
    // How long the plug-in's process() itself took in the last block.
    std::chrono::nanoseconds lastProcessDuration() const { return lastDuration_; }

    // Run on the calling thread right before and right after the plug-in's process() (tests observe
    // what happens in between); empty by default.
    std::function<void()> beforeProcess, afterProcess;

  private:
    struct Bus {
        vst3::int32 channels;
        bool active;
        std::vector<std::vector<float>> samples32;
        std::vector<std::vector<double>> samples64;
        std::vector<float*> pointers32;
        std::vector<double*> pointers64;
    };
    void allocate(Bus& bus) const;
    void layOut(std::vector<Bus>& buses, std::vector<vst3::AudioBusBuffers>& buffers, bool isOutput);

    PluginInstance& instance_;
    BlockProcessorOptions options_;
    std::vector<Bus> inputs_;
    std::vector<Bus> outputs_;
    std::vector<vst3::AudioBusBuffers> inputBuffers_;
    std::vector<vst3::AudioBusBuffers> outputBuffers_;
    ComPtr<HostEventList> events_;
    ComPtr<HostParameterChanges> inputChanges_;
    ComPtr<HostParameterChanges> outputChanges_;
    vst3::ProcessContext context_{};
    vst3::int64 position_ = 0;
    std::chrono::nanoseconds lastDuration_{0};
};

} // namespace host
