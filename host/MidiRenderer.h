#pragma once
// Plays a MIDI sequence through a plug-in instance offline and writes one stereo WAV file per output bus.
#include "MidiFileReader.h"
#include "PluginInstance.h"
#include "ProcessingSetup.h"

#include <cstdio>
#include <string>
#include <vector>

namespace host {

struct RenderOptions {
    ProcessingSetup setup;
    std::string outputFolder;          // UTF-8; files are named after the buses
    double maxTailSeconds = 10.0;      // after the last event, render on until silence, at most this long
    double silenceToStopSeconds = 0.5; // this much silence on every bus ends the tail
    std::FILE* progress = nullptr;     // progress line, or none
};

struct BusRender {
    std::string name;
    std::string file; // UTF-8 path written
    double peak = 0.0;
};

struct RenderResult {
    bool ok = false;
    std::string error;
    double seconds = 0.0;
    std::vector<BusRender> buses;
};

// The instance must be fresh from PluginInstance::create, with its state (slot files) restored.
RenderResult renderMidi(PluginInstance& instance, const MidiSequence& sequence, const RenderOptions& options);

// "Output 0" -> "Output-0.wav": bus names make the file names, with characters unsafe in names replaced.
std::string busFileName(const std::string& busName, int busIndex);

} // namespace host
