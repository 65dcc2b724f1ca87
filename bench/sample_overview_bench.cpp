// What the waveform overview adds to loading a minute of 48 kHz 24-bit stereo: the decode alone, the
// decode with the overview (what a load does), and the overview of a decoded sample by itself.
#include "slots/NoteSlot.h"
#include "slots/SampleOverview.h"

#include "LoadBenchFiles.h"

#include <benchmark/benchmark.h>

namespace {

void BM_Decode(benchmark::State& state) {
    const auto& file =
        benchfiles::minuteOfAudio(benchfiles::loadFormat(state.range(0) != 0 ? "flac24" : "wav24"));
    NoteSlot binder; // binds the audio-file library
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAudioFile(file.widePath).sample);
}

void BM_DecodeAndOverview(benchmark::State& state) {
    const auto& file =
        benchfiles::minuteOfAudio(benchfiles::loadFormat(state.range(0) != 0 ? "flac24" : "wav24"));
    NoteSlot binder;
    for (auto _ : state) {
        std::unique_ptr<Sample> sample = decodeAudioFile(file.widePath).sample;
        benchmark::DoNotOptimize(makeSampleOverview(*sample));
    }
}

void BM_OverviewOfADecodedMinute(benchmark::State& state) {
    const auto& file = benchfiles::minuteOfAudio(benchfiles::loadFormat("wav24"));
    NoteSlot binder;
    const std::unique_ptr<Sample> sample = decodeAudioFile(file.widePath).sample;
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSampleOverview(*sample));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample->values.bytes()));
}

} // namespace

BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->ArgName("flac")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeAndOverview)->Arg(0)->Arg(1)->ArgName("flac")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OverviewOfADecodedMinute)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
