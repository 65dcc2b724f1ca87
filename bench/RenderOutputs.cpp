#include "RenderOutputs.h"

#include "slots/SlotCount.h"

namespace benchfiles {

RenderOutputs::RenderOutputs(int frames)
    : buffers(2 * kNumNoteSlots, std::vector<double>(static_cast<size_t>(frames))) {
    for (auto& buffer : buffers)
        channels.push_back(buffer.data());
}

void reportPerFrame(benchmark::State& state, int framesPerIteration) {
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace benchfiles
