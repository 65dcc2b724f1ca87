#include "RenderOutputs.h"

namespace benchfiles {

void reportPerFrame(benchmark::State& state, int framesPerIteration) {
    state.SetItemsProcessed(state.iterations() * framesPerIteration);
    state.counters["ns_per_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * framesPerIteration),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace benchfiles
