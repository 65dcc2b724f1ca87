// What the waveform overview adds to loading a minute of 48 kHz 24-bit stereo: the decode alone, the
// decode with the overview (what a load does), and the overview of a decoded sample by itself.
#include "slots/NoteSlot.h"
#include "slots/SampleOverview.h"

#include "LoadBenchFiles.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

// A minute of 24-bit stereo as WAV (0) or FLAC (1), from the load benchmarks' files.
const benchfiles::AudioFile& minute(bool flac) {
    const char* wanted = flac ? "flac24" : "wav24";
    for (const benchfiles::FileFormat& format : benchfiles::loadFormats())
        if (std::string(format.name) == wanted) return benchfiles::minuteOfAudio(format);
    std::abort();
}

void BM_Decode(benchmark::State& state) {
    const auto& file = minute(state.range(0) != 0);
    NoteSlot binder; // binds the audio-file library
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeAudioFile(file.widePath));
}

void BM_DecodeAndOverview(benchmark::State& state) {
    const auto& file = minute(state.range(0) != 0);
    NoteSlot binder;
    for (auto _ : state) {
        std::unique_ptr<Sample> sample = decodeAudioFile(file.widePath);
        benchmark::DoNotOptimize(makeSampleOverview(*sample));
    }
}

void BM_OverviewOfADecodedMinute(benchmark::State& state) {
    const auto& file = minute(false);
    NoteSlot binder;
    const std::unique_ptr<Sample> sample = decodeAudioFile(file.widePath);
    for (auto _ : state)
        benchmark::DoNotOptimize(makeSampleOverview(*sample));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample->values.bytes()));
}

} // namespace

BENCHMARK(BM_Decode)->Arg(0)->Arg(1)->ArgName("flac")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DecodeAndOverview)->Arg(0)->Arg(1)->ArgName("flac")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_OverviewOfADecodedMinute)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
