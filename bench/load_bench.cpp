// Decoding a minute of 48 kHz stereo into a sample, side by side with a plain libsndfile read of the
// same file (one sf_read_double into a buffer of doubles of the whole file, as loads did before), for
// each format: time, bytes kept per stereo frame, and the peak heap growth over the buffer kept.
#include "slots/Sample.h"

#include "LoadBenchFiles.h"
#include "PeakHeap.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <string>
#include <vector>

namespace {

void report(benchmark::State& state, double growth, size_t keptBytes, int64_t frames) {
    state.counters["bytes_per_frame"] = static_cast<double>(keptBytes) / static_cast<double>(frames);
    state.counters["peak_over_buffer"] = growth / static_cast<double>(keptBytes);
}

void decodeIntoSample(benchmark::State& state, const benchfiles::FileFormat& format) {
    const benchfiles::AudioFile& file = benchfiles::minuteOfAudio(format);
    bindAudioFileLibrary();
    double growth = 0;
    size_t keptBytes = 0;
    for (auto _ : state) {
        peakheap::resetPeak();
        const size_t before = peakheap::inUse();
        std::unique_ptr<Sample> sample = decodeAudioFile(file.widePath).sample;
        growth = std::max(growth, static_cast<double>(peakheap::peak() - before));
        if (!sample || sample->frames != file.frames) {
            state.SkipWithError("the file did not decode");
            return;
        }
        keptBytes = sample->values.bytes();
        state.PauseTiming(); // freeing is not part of a load
        sample.reset();
        state.ResumeTiming();
    }
    report(state, growth, keptBytes, file.frames);
}

void plainLibraryRead(benchmark::State& state, const benchfiles::FileFormat& format) {
    const benchfiles::AudioFile& file = benchfiles::minuteOfAudio(format);
    double growth = 0;
    size_t keptBytes = 0;
    for (auto _ : state) {
        peakheap::resetPeak();
        const size_t before = peakheap::inUse();
        std::vector<double> buffer = benchfiles::plainRead(file.path);
        growth = std::max(growth, static_cast<double>(peakheap::peak() - before));
        keptBytes = buffer.size() * sizeof(double);
        state.PauseTiming();
        buffer = {};
        state.ResumeTiming();
    }
    report(state, growth, keptBytes, file.frames);
}

} // namespace

int main(int argc, char** argv) {
    // Every buffer on fresh pages, as a host's first load of a file gets them: glibc would otherwise
    // recycle freed blocks below 32 MB without unmapping them, sparing the smaller buffers their page
    // faults and not the larger ones.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    for (const benchfiles::FileFormat& format : benchfiles::loadFormats()) {
        const std::string name = std::string("Load/") + format.name;
        for (auto* bench :
             {benchmark::RegisterBenchmark((name + "/decodeAudioFile").c_str(), decodeIntoSample, format),
              benchmark::RegisterBenchmark((name + "/plain_sf_read_double").c_str(), plainLibraryRead,
                                           format)})
            bench->Unit(benchmark::kMillisecond)->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
