#pragma once
// One block of processing: the audio buffers of every port and the events of the block.
#include "Events.h"

namespace clap {

struct AudioBuffer {
    // One of the two is set, by the sample size the host chose for the port.
    float** data32;
    double** data64;
    uint32_t channelCount;
    uint32_t latency;
    // Bit i set: every sample of channel i has the value of its first (an output's: the plug-in says
    // so, an input's: the host does).
    uint64_t constantMask;
};

struct Process {
    int64_t steadyTime; // frames since some start, -1 if unknown
    uint32_t framesCount;
    const EventTransport* transport; // may be null (free running)
    const AudioBuffer* audioInputs;
    AudioBuffer* audioOutputs;
    uint32_t audioInputsCount;
    uint32_t audioOutputsCount;
    const InputEvents* inEvents;
    const OutputEvents* outEvents;
};

// What process returns.
enum ProcessStatus : int32_t {
    kProcessError = 0,
    kProcessContinue = 1,
    kProcessContinueIfNotQuiet = 2,
    kProcessTail = 3,
    kProcessSleep = 4,
};

} // namespace clap
