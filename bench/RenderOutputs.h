#pragma once
// What the render benchmarks share: the twelve stereo output buffers a render writes, and the per-frame
// figures they report.
#include <benchmark/benchmark.h>

#include <vector>

namespace benchfiles {

// 24 channels of `frames` frames each, and the channel pointers that ProcessBlock takes.
struct RenderOutputs {
    explicit RenderOutputs(int frames);
    std::vector<std::vector<double>> buffers;
    std::vector<double*> channels;
};

// Frames as the items processed, and nanoseconds per frame.
void reportPerFrame(benchmark::State& state, int framesPerIteration);

} // namespace benchfiles
