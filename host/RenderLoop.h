#pragma once
// The offline render that both plug-in formats share: the MIDI sequence cut into blocks, each event at its
// frame, one stereo WAV file per output written block by block, and the tail rendered on until silence.
#include "MidiFileReader.h"
#include "ProcessingSetup.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace host {

struct RenderOptions {
    ProcessingSetup setup;
    std::string outputFolder;          // UTF-8; files are named after the buses
    std::vector<int> outputs;          // the output buses to render, ascending; empty: every one
    double maxTailSeconds = 10.0;      // after the last event, render on until silence, at most this long
    double silenceToStopSeconds = 0.5; // this much silence on every bus ends the tail
    std::FILE* progress = nullptr;     // progress line, or none
};

struct BusRender {
    int index = 0; // of the bus among the plug-in's outputs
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

// What the render drives: one plug-in instance of either format, started and ready for its first block.
class RenderTarget {
  public:
    virtual ~RenderTarget() = default;
    // Queues one MIDI channel message for the next block, `offset` frames into it.
    virtual void deliver(const MidiFileEvent& event, int32_t offset) = 0;
    // One block; false when the plug-in reports a failure.
    virtual bool process(int32_t frames) = 0;
    virtual int channelCount(int bus) const = 0;
    // A sample of the last block, as a double whatever the processing precision.
    virtual double output(int bus, int channel, int frame) const = 0;
};

// The buses to render: the ones asked for, or all of `busCount`; empty with error when one does not exist.
std::vector<int> busesToRender(const std::vector<int>& asked, int busCount, std::string& error);

// Renders `sequence` through the target into one file per bus of `buses` (indices with their names).
RenderResult renderBlocks(RenderTarget& target, const MidiSequence& sequence,
                          const std::vector<std::pair<int, std::string>>& buses,
                          const RenderOptions& options);

// "Output 0" -> "Output-0.wav": bus names make the file names, with characters unsafe in names replaced.
std::string busFileName(const std::string& busName, int busIndex);

} // namespace host
