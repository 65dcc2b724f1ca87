#include "MidiRenderer.h"

#include "BlockProcessor.h"
#include "vst3/SlotStatus.h"

#include <algorithm>
#include <cstdio>

namespace host {

using namespace vst3;

namespace {

// Puts one MIDI channel message into the block: notes as events, controllers through the plug-in's
// MIDI mapping as parameter changes (the way VST3 carries them).
void deliverToBlock(const MidiFileEvent& event, int32 offset, BlockProcessor& block, IMidiMapping* mapping) {
    const int channel = event.status & 0x0F;
    const auto queueChange = [&](CtrlNumber controller, double value) {
        ParamID id = 0;
        if (!mapping ||
            mapping->getMidiControllerAssignment(0, static_cast<int16>(channel), controller, id) != kResultOk)
            return;
        int32 index = 0;
        if (IParamValueQueue* queue = block.parameterChanges().addParameterData(id, index)) {
            queue->addPoint(offset, value, index);
        }
    };
    Event e{};
    switch (event.status & 0xF0) {
    case 0x90:
        // Velocity 0 is a note-off by MIDI convention.
        e = event.data2 ? makeNoteOn(offset, channel, event.data1, event.data2 / 127.0f)
                        : makeNoteOff(offset, channel, event.data1, 0.0f);
        block.events().addEvent(e);
        break;
    case 0x80:
        e = makeNoteOff(offset, channel, event.data1, event.data2 / 127.0f);
        block.events().addEvent(e);
        break;
    case 0xA0:
        e = makePolyPressure(offset, channel, event.data1, event.data2 / 127.0f);
        block.events().addEvent(e);
        break;
    case 0xB0:
        queueChange(static_cast<CtrlNumber>(event.data1), event.data2 / 127.0);
        break;
    case 0xD0:
        queueChange(kAfterTouch, event.data1 / 127.0);
        break;
    case 0xE0:
        queueChange(kPitchBend, ((event.data2 << 7) | event.data1) / 16383.0);
        break;
    default:
        break; // program changes: the plug-in has no program lists to select
    }
}

// The set-up has waited for the files: say which slots hold none although they should.
void reportSlots(const PluginInstance& instance, std::FILE* out) {
    if (!out) return;
    const std::vector<int32> statuses = instance.slotStatuses();
    for (size_t slot = 0; slot < statuses.size(); ++slot) {
        if (statuses[slot] == ISlotStatus::kFailed)
            std::fprintf(out, "slot %zu: the file could not be loaded; the slot stays silent\n", slot);
        else if (statuses[slot] == ISlotStatus::kLoading)
            std::fprintf(out, "slot %zu: the file is still loading; the slot sounds once it has\n", slot);
    }
}

// The VST3 instance's blocks, as the render drives them.
class BlockTarget : public RenderTarget {
  public:
    BlockTarget(BlockProcessor& block, IMidiMapping* mapping) : block_(block), mapping_(mapping) {}
    void deliver(const MidiFileEvent& event, int32_t offset) override {
        deliverToBlock(event, offset, block_, mapping_);
    }
    bool process(int32_t frames) override { return block_.process(frames) == kResultOk; }
    int channelCount(int bus) const override { return block_.outputChannelCount(bus); }
    double output(int bus, int channel, int frame) const override {
        return block_.output(bus, channel, frame);
    }

  private:
    BlockProcessor& block_;
    IMidiMapping* mapping_;
};

} // namespace

RenderResult renderMidi(PluginInstance& instance, const MidiSequence& sequence,
                        const RenderOptions& options) {
    RenderResult result;
    const std::vector<BusDescription> busInfo = instance.buses(kAudio, kOutput);
    if (busInfo.empty()) {
        result.error = "the plug-in has no audio outputs";
        return result;
    }
    const std::vector<int> rendered =
        busesToRender(options.outputs, static_cast<int>(busInfo.size()), result.error);
    if (rendered.empty()) return result;
    if (!instance.setupProcessing(options.setup.sampleRate, options.setup.blockSize,
                                  options.setup.symbolicSampleSize, kOffline)) {
        result.error = "the plug-in refused the processing set-up";
        return result;
    }
    reportSlots(instance, options.progress);
    BlockProcessorOptions blockOptions;
    static_cast<ProcessingSetup&>(blockOptions) = options.setup;
    blockOptions.processMode = kOffline;
    BlockProcessor block(instance, blockOptions);
    std::vector<std::pair<int, std::string>> buses;
    for (int bus = 0; bus < block.outputBusCount(); ++bus) {
        const bool wanted = std::find(rendered.begin(), rendered.end(), bus) != rendered.end();
        block.activateBus(kOutput, bus, wanted);
        if (wanted) buses.emplace_back(bus, busInfo[static_cast<size_t>(bus)].name);
    }
    if (!instance.buses(kEvent, kInput).empty()) instance.activateBus(kEvent, kInput, 0, true);
    if (!instance.start()) {
        result.error = "the plug-in did not start processing";
        return result;
    }
    BlockTarget target(block, instance.midiMapping());
    result = renderBlocks(target, sequence, buses, options);
    instance.stop();
    return result;
}

} // namespace host
