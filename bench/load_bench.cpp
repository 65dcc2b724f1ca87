// Loading a minute of 48 kHz 24-bit stereo into a slot, against a plain libsndfile read of the same
// file into a buffer of the same size. Peak memory is reported as a counter relative to that buffer.
#include "slots/NoteSlot.h"

#include "LoadBenchFiles.h"
#include "PeakHeap.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Peak heap growth during one operation, relative to the decoded buffer it produces.
void reportPeak(benchmark::State& state, double growth, int64_t decodedBytes) {
    state.counters["peak_over_buffer"] = growth / static_cast<double>(decodedBytes);
    state.SetBytesProcessed(state.iterations() * decodedBytes);
}

void BM_SlotLoad(benchmark::State& state) {
    const auto& file = benchfiles::minuteOfAudio(state.range(0) != 0);
    NoteSlot slot;
    slot.setPath(file.widePath);
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        slot.unload(); // frees the previous load (no audio thread here ever took it): a first load again
        peakheap::resetPeak();
        const size_t before = peakheap::inUse();
        state.ResumeTiming();
        benchmark::DoNotOptimize(slot.load());
        growth = std::max(growth, static_cast<double>(peakheap::peak() - before));
    }
    reportPeak(state, growth, file.decodedBytes);
}

void BM_PlainLibraryRead(benchmark::State& state) {
    const auto& file = benchfiles::minuteOfAudio(state.range(0) != 0);
    double growth = 0;
    for (auto _ : state) {
        peakheap::resetPeak();
        const size_t before = peakheap::inUse();
        std::vector<double> buffer = benchfiles::plainRead(file.path);
        benchmark::DoNotOptimize(buffer.data());
        growth = std::max(growth, static_cast<double>(peakheap::peak() - before));
    }
    reportPeak(state, growth, file.decodedBytes);
}

} // namespace

BENCHMARK(BM_SlotLoad)->Arg(0)->Arg(1)->ArgName("flac")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PlainLibraryRead)->Arg(0)->Arg(1)->ArgName("flac")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_MAIN();
