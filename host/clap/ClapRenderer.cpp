/*
 * Renders a MIDI sequence by choosing output ports and a note dialect, activating the instance and
 * letting renderBlocks drive a ClapTarget. The target queues events in the block processor and has
 * each block processed on the audio thread. Starting and stopping processing happen on that thread
 * too, while activation and deactivation stay on the caller's.
 */
#include "ClapRenderer.h"

#include "AudioThread.h"
#include "ClapBlockProcessor.h"

#include <algorithm>
#include <cstdio>

namespace host {

namespace {

// The CLAP instance's blocks, processed on the audio thread while the main thread waits.
class ClapTarget : public RenderTarget {
  public:
    ClapTarget(ClapBlockProcessor& block, AudioThread& audio, bool notesAsClap, bool takesMidi)
        : block_(block), audio_(audio), notesAsClap_(notesAsClap), takesMidi_(takesMidi) {}

    // Status 0x93 splits into kind 0x90 and channel 3. An event goes out in one form at most, so a
    // note sent as a CLAP event is not repeated as MIDI; where the port takes neither form, it is
    // dropped.
    void deliver(const MidiFileEvent& event, int32_t offset) override {
        const auto time = static_cast<uint32_t>(offset);
        const auto channel = static_cast<int16_t>(event.status & 0x0F);
        const int kind = event.status & 0xF0;
        // Velocity 0 is a note-off by MIDI convention: the file's note-offs reach the plug-in as note-offs
        // in either dialect, as they reach a VST3 plug-in.
        const bool noteOn = kind == 0x90 && event.data2 != 0;
        const bool noteOff = kind == 0x80 || (kind == 0x90 && event.data2 == 0);
        if (notesAsClap_ && (noteOn || noteOff)) {
            // Velocity is scaled from 0..127 to 0..1: 127 gives 1.0 and 64 about 0.504.
            block_.addNote(noteOn ? clap::kEventNoteOn : clap::kEventNoteOff, time, channel,
                           static_cast<int16_t>(event.data1), event.data2 / 127.0);
        } else if (takesMidi_ && noteOff) {
            // The status is rebuilt, so 0x93 with velocity 0 leaves as 0x83.
            block_.addMidi(time, static_cast<uint8_t>(0x80 | channel), event.data1, event.data2);
        } else if (takesMidi_) {
            block_.addMidi(time, event.status, event.data1, event.data2);
        }
    }
    bool process(int32_t frames) override {
        // Starts as an error, so the block counts as failed unless the lambda stores another
        // status.
        int32_t status = clap::kProcessError;
        audio_.run([&] { status = block_.process(static_cast<uint32_t>(frames)); });
        return status != clap::kProcessError;
    }
    int channelCount(int bus) const override { return block_.outputChannelCount(bus); }
    double output(int bus, int channel, int frame) const override {
        return block_.output(bus, channel, frame);
    }

  private:
    ClapBlockProcessor& block_;
    AudioThread& audio_;
    bool notesAsClap_, takesMidi_;
};

} // namespace

// Failures before activation return at once; after it, every path goes through the deactivate at
// the end.
RenderResult renderClap(ClapInstance& instance, const MidiSequence& sequence, const RenderOptions& options,
                        NoteDialect dialect) {
    RenderResult result;
    const std::vector<ClapAudioPort> ports = instance.audioPorts(false);
    if (ports.empty()) {
        result.error = "the plug-in has no audio outputs";
        return result;
    }
    const std::vector<int> rendered =
        busesToRender(options.outputs, static_cast<int>(ports.size()), result.error);
    if (rendered.empty()) return result;
    const std::vector<clap::NotePortInfo> notePorts = instance.notePorts(true);
    // The first note port alone decides. With no note port this is 0: Preferred still renders,
    // with every MIDI event dropped, while asking for Clap or Midi ends in the error below.
    const uint32_t dialects = notePorts.empty() ? 0 : notePorts[0].supportedDialects;
    const bool notesAsClap =
        dialect == NoteDialect::Clap || (dialect == NoteDialect::Preferred && notePorts.size() &&
                                         notePorts[0].preferredDialect == clap::kNoteDialectClap);
    if ((notesAsClap && !(dialects & clap::kNoteDialectClap)) ||
        (dialect == NoteDialect::Midi && !(dialects & clap::kNoteDialectMidi))) {
        result.error = "the plug-in takes no notes in that dialect";
        return result;
    }

    // Ports nobody listens to are switched off before activation, where every plug-in allows it.
    const uint32_t sampleSize = options.setup.symbolicSampleSize == vst3::kSample64 ? 64 : 32;
    // Keeps each port's number beside its name, since skipped ports leave gaps: rendering ports 0
    // and 2 gives two entries numbered 0 and 2.
    std::vector<std::pair<int, std::string>> buses;
    for (int port = 0; port < static_cast<int>(ports.size()); ++port) {
        const bool wanted = std::find(rendered.begin(), rendered.end(), port) != rendered.end();
        if (wanted) {
            buses.emplace_back(port, ports[static_cast<size_t>(port)].name);
        } else if (!instance.setOutputActive(static_cast<uint32_t>(port), false, sampleSize) &&
                   options.progress) {
            // A refusal is not an error: the port stays on and is merely left out of buses.
            std::fprintf(options.progress, "output %d stays on: the plug-in cannot switch it off\n", port);
        }
    }
    // The minimum of 1 frame allows blocks shorter than the configured size.
    if (!instance.activate(options.setup.sampleRate, 1, static_cast<uint32_t>(options.setup.blockSize))) {
        result.error = "the plug-in refused to activate";
        return result;
    }
    // Work the plug-in requested while activating runs before processing starts.
    instance.host().runMainThreadWork();
    ClapBlockProcessor block(instance, options.setup);
    {
        // This scope destroys the target and the audio thread object before deactivate is called.
        AudioThread audio(instance.host());
        const clap::Plugin* plugin = instance.plugin();
        bool started = false;
        audio.run([&] { started = plugin->startProcessing(plugin); });
        if (!started) {
            result.error = "the plug-in did not start processing";
        } else {
            ClapTarget target(block, audio, notesAsClap, (dialects & clap::kNoteDialectMidi) != 0);
            result = renderBlocks(target, sequence, buses, options);
            // Runs even when the render reported an error, so a successful start is always paired
            // with a stop.
            audio.run([&] { plugin->stopProcessing(plugin); });
        }
    }
    instance.deactivate();
    instance.host().runMainThreadWork();
    return result;
}

} // namespace host
