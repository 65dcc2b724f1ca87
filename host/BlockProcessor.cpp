/*
 * Feeds a plug-in silent audio block by block, together with queued events and parameter changes,
 * and keeps the outputs readable afterwards. The constructor copies the instance's bus list and
 * allocates each channel once, in just one of the two precisions; process() reuses that memory.
 * Each call resets the buffers, points the bus structures at them, runs the plug-in and moves the
 * sample position on. What the caller queues between calls is consumed by the next one, and
 * output() reads that block until another replaces it.
 */
#include "BlockProcessor.h"

#include <algorithm>

namespace host {

using namespace vst3;

BlockProcessor::BlockProcessor(PluginInstance& instance, const BlockProcessorOptions& options)
    : instance_(instance), options_(options), events_(makeHostObject<HostEventList>()),
      inputChanges_(makeHostObject<HostParameterChanges>()),
      outputChanges_(makeHostObject<HostParameterChanges>()) {
    // The active flag starts from the bus's declared default; activateBus() changes it later.
    for (const BusDescription& bus : instance.buses(kAudio, kInput)) {
        inputs_.push_back({bus.channelCount, (bus.flags & BusInfo::kDefaultActive) != 0, {}, {}, {}, {}});
    }
    for (const BusDescription& bus : instance.buses(kAudio, kOutput)) {
        outputs_.push_back({bus.channelCount, (bus.flags & BusInfo::kDefaultActive) != 0, {}, {}, {}, {}});
    }
    for (Bus& bus : inputs_)
        allocate(bus);
    for (Bus& bus : outputs_)
        allocate(bus);
    context_.sampleRate = options.sampleRate;
    context_.tempo = 120.0;
    context_.timeSigNumerator = 4;
    context_.timeSigDenominator = 4;
}

void BlockProcessor::allocate(Bus& bus) const {
    const size_t frames = static_cast<size_t>(options_.blockSize);
    for (int32 c = 0; c < bus.channels; ++c) {
        if (options_.symbolicSampleSize == kSample32) {
            bus.samples32.emplace_back(frames, 0.0f);
            // Growing the outer vector moves the channels but not their heap storage, so pointers
            // taken earlier stay valid. Resizing a channel afterwards would leave its pointer
            // dangling.
            bus.pointers32.push_back(bus.samples32.back().data());
        } else {
            bus.samples64.emplace_back(frames, 0.0);
            bus.pointers64.push_back(bus.samples64.back().data());
        }
    }
}

bool BlockProcessor::activateBus(BusDirection direction, int32 index, bool state) {
    std::vector<Bus>& buses = direction == kInput ? inputs_ : outputs_;
    if (index < 0 || index >= static_cast<int32>(buses.size())) return false;
    // The local flag changes only once the instance has accepted, so a refused change leaves the
    // buffer layout as it was.
    if (!instance_.activateBus(kAudio, direction, index, state)) return false;
    buses[static_cast<size_t>(index)].active = state;
    return true;
}

void BlockProcessor::layOut(std::vector<Bus>& buses, std::vector<AudioBusBuffers>& buffers, bool isOutput) {
    // Rebuilt for each block, so an activation between two calls shows in the next one.
    buffers.assign(buses.size(), AudioBusBuffers{});
    for (size_t i = 0; i < buses.size(); ++i) {
        Bus& bus = buses[i];
        AudioBusBuffers& b = buffers[i];
        b.numChannels = bus.channels;
        // One bit per channel: the inputs were just zeroed, so all are flagged silent, while
        // outputs start unflagged for the plug-in to fill in.
        b.silenceFlags = isOutput ? 0 : ~uint64{0};
        // An inactive bus keeps its entry and channel count, so later bus indexes do not shift;
        // only its pointer array may become null.
        const bool withBuffers = bus.active || !options_.nullBuffersForInactiveBuses;
        if (options_.symbolicSampleSize == kSample32) {
            b.channelBuffers32 = withBuffers ? bus.pointers32.data() : nullptr;
        } else {
            b.channelBuffers64 = withBuffers ? bus.pointers64.data() : nullptr;
        }
    }
}

tresult BlockProcessor::process(int32 frames) {
    // Clears whole buffers whatever the frame count, so a short block leaves nothing of the
    // previous one past its end.
    for (std::vector<Bus>* buses : {&inputs_, &outputs_}) {
        for (Bus& bus : *buses) {
            for (auto& channel : bus.samples32)
                std::fill(channel.begin(), channel.end(), 0.0f);
            for (auto& channel : bus.samples64)
                std::fill(channel.begin(), channel.end(), 0.0);
        }
    }
    // Has to follow the clearing, which would otherwise wipe the fill value.
    if (options_.inactiveOutputFill != 0.0) {
        for (Bus& bus : outputs_) {
            if (bus.active) continue;
            for (auto& channel : bus.samples32)
                std::fill(channel.begin(), channel.end(), static_cast<float>(options_.inactiveOutputFill));
            for (auto& channel : bus.samples64)
                std::fill(channel.begin(), channel.end(), options_.inactiveOutputFill);
        }
    }
    layOut(inputs_, inputBuffers_, false);
    layOut(outputs_, outputBuffers_, true);

    context_.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kTimeSigValid |
                     ProcessContext::kContTimeValid;
    // Both clocks count frames from the first block: with blocks of 512, successive calls see 0,
    // 512 and 1024.
    context_.projectTimeSamples = position_;
    context_.continousTimeSamples = position_;
    outputChanges_->clear();

    ProcessData data{};
    data.processMode = options_.processMode;
    data.symbolicSampleSize = options_.symbolicSampleSize;
    data.numSamples = frames;
    data.numInputs = static_cast<int32>(inputBuffers_.size());
    data.numOutputs = static_cast<int32>(outputBuffers_.size());
    data.inputs = inputBuffers_.empty() ? nullptr : inputBuffers_.data();
    data.outputs = outputBuffers_.empty() ? nullptr : outputBuffers_.data();
    data.inputParameterChanges = inputChanges_.get();
    data.outputParameterChanges = outputChanges_.get();
    data.inputEvents = events_.get();
    data.outputEvents = nullptr;
    data.processContext = &context_;

    // The hooks run outside the two clock readings, so their cost does not count towards
    // lastProcessDuration().
    if (beforeProcess) beforeProcess();
    const auto started = std::chrono::steady_clock::now();
    const tresult result = instance_.processor()->process(data);
    lastDuration_ = std::chrono::steady_clock::now() - started;
    if (afterProcess) afterProcess();
    // The queues are emptied and the position advances even when the plug-in returned an error, so
    // no event is delivered twice.
    events_->clear();
    inputChanges_->clear();
    position_ += frames;
    return result;
}

// Reads the one precision that was allocated; the indexes must be in range, as nothing checks them
// here.
double BlockProcessor::output(int bus, int channel, int frame) const {
    const Bus& b = outputs_[static_cast<size_t>(bus)];
    if (options_.symbolicSampleSize == kSample32)
        return b.samples32[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
    return b.samples64[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
}

} // namespace host
