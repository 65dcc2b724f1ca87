/*
 * Runs a CLAP plug-in block by block on buffers allocated once in the constructor. Between blocks
 * addNote and addMidi fill events_, which the plug-in reads through the inEvents_ callbacks.
 * process then refills the outputs, makes the call, empties the events and moves the position on;
 * output reads the samples until the next block overwrites them. The plug-in gets raw pointers
 * into this object's members, so the object must stay where it was built.
 */
#include "ClapBlockProcessor.h"

#include <algorithm>

namespace host {

ClapBlockProcessor::ClapBlockProcessor(const ClapInstance& instance, const ProcessingSetup& setup)
    : instance_(instance), blockSize_(static_cast<uint32_t>(setup.blockSize)) {
    const bool wantWide = setup.symbolicSampleSize == vst3::kSample64;
    for (const ClapAudioPort& info : instance.audioPorts(false)) {
        // Width is chosen per port: with 64 bits asked for, a port lacking the flag still gets
        // float buffers, so both kinds can occur side by side.
        Port port{info.channelCount,
                  wantWide && (info.flags & clap::kAudioPortSupports64Bits) != 0,
                  0.0,
                  {},
                  {},
                  {},
                  {}};
        // Growing the outer vector, or moving the port into outputs_, moves the inner vectors
        // without moving their samples, so the stored pointers stay valid.
        for (uint32_t c = 0; c < port.channels; ++c) {
            if (port.wide) {
                port.samples64.emplace_back(blockSize_, 0.0);
                port.pointers64.push_back(port.samples64.back().data());
            } else {
                port.samples32.emplace_back(blockSize_, 0.0f);
                port.pointers32.push_back(port.samples32.back().data());
            }
        }
        outputs_.push_back(std::move(port));
    }
    buffers_.resize(outputs_.size());
    for (size_t i = 0; i < outputs_.size(); ++i) {
        Port& port = outputs_[i];
        // The width not in use gets a null pointer.
        buffers_[i] = clap::AudioBuffer{port.wide ? nullptr : port.pointers32.data(),
                                        port.wide ? port.pointers64.data() : nullptr, port.channels, 0, 0};
    }
    // Together with the capacity checks in addNote and addMidi, this keeps push_back from
    // reallocating.
    events_.reserve(kEventCapacity);
    inEvents_.ctx = &events_;
    inEvents_.size = [](const clap::InputEvents* list) {
        return static_cast<uint32_t>(static_cast<const std::vector<HostEvent>*>(list->ctx)->size());
    };
    inEvents_.get = [](const clap::InputEvents* list, uint32_t index) -> const clap::EventHeader* {
        const auto& events = *static_cast<const std::vector<HostEvent>*>(list->ctx);
        // Both event types begin with the header, so its address is also the address of the whole
        // event; the type and size in it tell the plug-in what follows.
        return index < events.size() ? &events[index].header : nullptr;
    };
    // The plug-in's own events (its parameter changes) are not needed offline: taken and dropped.
    outEvents_.tryPush = [](const clap::OutputEvents*, const clap::EventHeader*) { return true; };
}

bool ClapBlockProcessor::addNote(uint16_t type, uint32_t time, int16_t channel, int16_t key,
                                 double velocity) {
    if (events_.size() >= kEventCapacity) return false;
    HostEvent e{};
    // -1 means no note id, which leaves channel and key to identify the note.
    e.note = clap::EventNote{
        {sizeof(clap::EventNote), time, clap::kCoreEventSpaceId, type, 0}, -1, 0, channel, key, velocity};
    events_.push_back(e);
    return true;
}

bool ClapBlockProcessor::addMidi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2) {
    if (events_.size() >= kEventCapacity) return false;
    HostEvent e{};
    e.midi = clap::EventMidi{{sizeof(clap::EventMidi), time, clap::kCoreEventSpaceId, clap::kEventMidi, 0},
                             0,
                             {status, data1, data2}};
    events_.push_back(e);
    return true;
}

void ClapBlockProcessor::setFill(uint32_t port, double value) {
    if (port < outputs_.size()) outputs_[port].fill = value;
}

int32_t ClapBlockProcessor::process(uint32_t frames) {
    // The whole buffer is refilled, even for a short block, so no samples of an earlier block
    // remain past its end.
    for (Port& port : outputs_) {
        for (auto& channel : port.samples32)
            std::fill(channel.begin(), channel.end(), static_cast<float>(port.fill));
        for (auto& channel : port.samples64)
            std::fill(channel.begin(), channel.end(), port.fill);
    }
    for (clap::AudioBuffer& buffer : buffers_)
        buffer.constantMask = 0;
    clap::Process data{};
    data.steadyTime = position_;
    // With a block size of 512, a request for 600 frames processes 512, and position_ also
    // advances by 512.
    data.framesCount = std::min(frames, blockSize_);
    data.transport = nullptr;
    data.audioInputs = nullptr;
    data.audioInputsCount = 0;
    data.audioOutputs = buffers_.empty() ? nullptr : buffers_.data();
    data.audioOutputsCount = static_cast<uint32_t>(buffers_.size());
    data.inEvents = &inEvents_;
    data.outEvents = &outEvents_;
    const clap::Plugin* plugin = instance_.plugin();
    const int32_t status = plugin->process(plugin, &data);
    // Clearing keeps the reserved capacity, so the next block's events need no allocation.
    events_.clear();
    position_ += data.framesCount;
    return status;
}

// The indices are not checked; the caller must keep them within the port's channels and the block
// size.
double ClapBlockProcessor::output(int port, int channel, int frame) const {
    const Port& p = outputs_[static_cast<size_t>(port)];
    if (p.wide) return p.samples64[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
    return p.samples32[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
}

} // namespace host
