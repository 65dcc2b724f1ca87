#include "MidiRenderer.h"

#include "BlockProcessor.h"
#include "ProgressReporter.h"
#include "WavFileWriter.h"
#include "vst3/SlotStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace host {

using namespace vst3;

namespace {

constexpr int kOutputChannels = 2; // files are stereo whatever the bus carries

// Puts one MIDI channel message into the block: notes as events, controllers through the plug-in's
// MIDI mapping as parameter changes (the way VST3 carries them).
void deliver(const MidiFileEvent& event, int32 offset, BlockProcessor& block, IMidiMapping* mapping) {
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

} // namespace

std::string busFileName(const std::string& busName, int busIndex) {
    std::string name;
    for (char c : busName) {
        const bool unsafe = c == ' ' || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
                            c == '"' || c == '<' || c == '>' || c == '|';
        name += unsafe ? '-' : c;
    }
    if (name.empty()) name = "bus-" + std::to_string(busIndex);
    return name + ".wav";
}

RenderResult renderMidi(PluginInstance& instance, const MidiSequence& sequence,
                        const RenderOptions& options) {
    RenderResult result;
    const std::vector<BusDescription> busInfo = instance.buses(kAudio, kOutput);
    if (busInfo.empty()) {
        result.error = "the plug-in has no audio outputs";
        return result;
    }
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
    for (int bus = 0; bus < block.outputBusCount(); ++bus)
        block.activateBus(kOutput, bus, true);
    if (!instance.buses(kEvent, kInput).empty()) instance.activateBus(kEvent, kInput, 0, true);
    if (!instance.start()) {
        result.error = "the plug-in did not start processing";
        return result;
    }

    std::vector<std::unique_ptr<WavFileWriter>> writers;
    for (size_t bus = 0; bus < busInfo.size(); ++bus) {
        BusRender render{busInfo[bus].name,
                         options.outputFolder + "/" + busFileName(busInfo[bus].name, int(bus)), 0.0};
        writers.push_back(std::make_unique<WavFileWriter>(render.file, kOutputChannels,
                                                          static_cast<int>(options.setup.sampleRate),
                                                          WavSampleFormat::Float32));
        if (!writers.back()->isOpen()) {
            result.error = "cannot write " + render.file;
            instance.stop();
            return result;
        }
        result.buses.push_back(render);
    }

    const auto framesAt = [&](double seconds) {
        return static_cast<int64>(std::llround(seconds * options.setup.sampleRate));
    };
    const int64 sequenceEnd = framesAt(sequence.endSeconds);
    const int64 hardEnd = sequenceEnd + framesAt(options.maxTailSeconds);
    const int64 silenceToStop = framesAt(options.silenceToStopSeconds);
    ProgressReporter progress(options.progress, "rendering", sequence.endSeconds);

    size_t nextEvent = 0;
    int64 position = 0;
    int64 silentFrames = 0;
    std::vector<double> interleaved(static_cast<size_t>(options.setup.blockSize) * kOutputChannels);
    while (position < hardEnd && (position < sequenceEnd || silentFrames < silenceToStop)) {
        const int32 frames = static_cast<int32>(std::min<int64>(options.setup.blockSize, hardEnd - position));
        for (; nextEvent < sequence.events.size(); ++nextEvent) {
            const int64 at = std::max<int64>(position, framesAt(sequence.events[nextEvent].seconds));
            if (at >= position + frames) break;
            deliver(sequence.events[nextEvent], static_cast<int32>(at - position), block,
                    instance.midiMapping());
        }
        if (block.process(frames) != kResultOk) {
            result.error = "process() failed at frame " + std::to_string(position);
            break;
        }
        bool silent = true;
        for (int bus = 0; bus < block.outputBusCount(); ++bus) {
            const int channels = block.outputChannelCount(bus);
            for (int32 f = 0; f < frames; ++f) {
                for (int c = 0; c < kOutputChannels; ++c) {
                    // A mono bus feeds both sides.
                    const double v = channels > 0 ? block.output(bus, std::min(c, channels - 1), f) : 0.0;
                    interleaved[static_cast<size_t>(f * kOutputChannels + c)] = v;
                    result.buses[static_cast<size_t>(bus)].peak =
                        std::max(result.buses[static_cast<size_t>(bus)].peak, std::fabs(v));
                    silent = silent && v == 0.0;
                }
            }
            writers[static_cast<size_t>(bus)]->write(interleaved.data(), frames);
        }
        silentFrames = silent ? silentFrames + frames : 0;
        position += frames;
        progress.update(static_cast<double>(position) / options.setup.sampleRate);
    }
    progress.finish();
    instance.stop();

    bool written = true;
    for (auto& writer : writers)
        written = writer->close() && written;
    if (!written && result.error.empty()) result.error = "writing the output files failed";
    result.seconds = static_cast<double>(position) / options.setup.sampleRate;
    result.ok = result.error.empty();
    return result;
}

} // namespace host
