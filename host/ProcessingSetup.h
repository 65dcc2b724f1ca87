#pragma once
// How a host sets up processing: sample rate, the largest block (its maxSamplesPerBlock), and the sample
// size.
#include "vst3/AudioProcessor.h"

namespace host {

struct ProcessingSetup {
    double sampleRate = 44100.0;
    vst3::int32 blockSize = 512;
    vst3::int32 symbolicSampleSize = vst3::kSample32;
};

} // namespace host
