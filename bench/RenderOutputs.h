#pragma once
// What the render benchmarks share: the twelve stereo output buffers a render writes, and the per-frame
// figures they report.
#include "slots/SlotCount.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace benchfiles {

// 24 channels of `frames` frames each, of the host's precision, and the channel pointers a render takes.
template <typename Sample = double> struct RenderOutputs {
    explicit RenderOutputs(int frames)
        : buffers(2 * kNumNoteSlots, std::vector<Sample>(static_cast<size_t>(frames))) {
        for (auto& buffer : buffers)
            channels.push_back(buffer.data());
    }
    std::vector<std::vector<Sample>> buffers;
    std::vector<Sample*> channels;
};

// Frames as the items processed, and nanoseconds per frame.
void reportPerFrame(benchmark::State& state, int framesPerIteration);

} // namespace benchfiles
