// When files load, through the native module's ABI (Tessivar.so loaded by our host), with twelve slots
// holding twelve different minutes of 48 kHz 24-bit stereo (different, or the process would decode one):
// - a reset with every file unchanged (processing set up again, which asks, and activated, which waits
//   for the loads);
// - setProcessing(false), which only asks, whether or not the files changed;
// - opening a project (state restored, processing set up and activated: twelve files decoded on the
//   loader threads) against decoding the twelve files one after the other here;
// - the heap's peak during a full reload while the audio thread plays, over the twelve final buffers,
//   counted in files: at most the files in flight (one per loader thread).
#include "BlockProcessor.h"
#include "LoadBenchFiles.h"
#include "PeakHeap.h"
#include "PluginInstance.h"
#include "StateBuilder.h"
#include "slots/Sample.h"
#include "testing/PluginTestSupport.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vst3;

constexpr int kSlots = 12;
constexpr int kBlock = 256;

// Twelve minutes of 48 kHz 24-bit stereo WAV.
const std::vector<benchfiles::AudioFile>& benchFiles() {
    return benchfiles::twelveMinutes(benchfiles::loadFormat("wav24"));
}

std::vector<uint8_t> projectState() {
    host::PluginState state;
    for (int slot = 0; slot < kSlots; ++slot)
        state.slotPaths[static_cast<size_t>(slot)] = benchFiles()[static_cast<size_t>(slot)].widePath;
    return host::buildState(state);
}

std::unique_ptr<host::PluginInstance> openProject() {
    const host::PluginModule& module = host::testing::sharedPluginModule();
    std::string error;
    auto instance = host::PluginInstance::create(module, module.classes().at(0).cid, u"Bench Host", error);
    if (!instance || !instance->restoreState(projectState()) ||
        !instance->setupProcessing(48000.0, kBlock, kSample32) || !instance->start())
        return nullptr;
    return instance;
}

// A new last-write time: every slot's file counts as changed at the next reset.
void touchFiles() {
    for (const benchfiles::AudioFile& bench : benchFiles()) {
        const std::filesystem::path file = bench.path;
        std::filesystem::last_write_time(file,
                                         std::filesystem::last_write_time(file) + std::chrono::seconds(1));
    }
}

void BM_ProjectOpen(benchmark::State& state) {
    benchFiles(); // written before the clock runs
    for (auto _ : state) {
        auto instance = openProject();
        if (!instance) state.SkipWithError("cannot open the project");
        state.PauseTiming();
        instance.reset();
        state.ResumeTiming();
    }
}

void BM_SerialDecodeOfTwelve(benchmark::State& state) {
    bindAudioFileLibrary();
    benchFiles();
    for (auto _ : state) {
        // All twelve held at once, as a project holds them: each gets fresh pages, as in a project's open.
        std::vector<std::unique_ptr<Sample>> samples;
        for (int slot = 0; slot < kSlots; ++slot)
            samples.push_back(decodeAudioFile(benchFiles()[static_cast<size_t>(slot)].widePath).sample);
        benchmark::DoNotOptimize(samples.data());
        state.PauseTiming();
        samples.clear();
        state.ResumeTiming();
    }
}

void BM_ResetWithEveryFileUnchanged(benchmark::State& state) {
    auto instance = openProject();
    if (!instance) return state.SkipWithError("cannot open the project");
    for (auto _ : state) {
        instance->stop();
        instance->setupProcessing(48000.0, kBlock, kSample32);
        instance->start();
    }
}

void BM_StopProcessing(benchmark::State& state) {
    const bool changed = state.range(0) != 0;
    auto instance = openProject();
    if (!instance) return state.SkipWithError("cannot start");
    for (auto _ : state) {
        state.PauseTiming();
        if (changed) touchFiles();
        state.ResumeTiming();
        instance->processor()->setProcessing(false);
        state.PauseTiming();
        instance->stop(); // the activation waits for the reloads asked for
        instance->start();
        state.ResumeTiming();
    }
}

void BM_FullReloadPeakHeap(benchmark::State& state) {
    auto instance = openProject();
    if (!instance) return state.SkipWithError("cannot open the project");
    host::BlockProcessorOptions options;
    options.sampleRate = 48000.0;
    options.blockSize = kBlock;
    host::BlockProcessor block(*instance, options);
    const double fileBytes = static_cast<double>(benchFiles()[0].frames) * 2 * sizeof(float); // as stored
    double worst = 0;
    for (auto _ : state) {
        touchFiles();
        std::atomic<bool> playing{true};
        // The audio thread adopts the new samples and hands the old ones back while the files load.
        std::thread audio([&] {
            while (playing)
                block.process(kBlock);
        });
        peakheap::resetPeak();
        const size_t before = peakheap::inUse();
        instance->processor()->setProcessing(false);
        instance->processor()->setProcessing(true);
        // Until the reload has ended, been adopted and the old samples freed.
        for (int i = 0; i < 2000 &&
                        (peakheap::inUse() > before + fileBytes / 2 || peakheap::peak() < before + fileBytes);
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        playing = false;
        audio.join();
        worst = std::max(worst, static_cast<double>(peakheap::peak() - before) / fileBytes);
    }
    state.counters["peak_extra_files"] = worst;
    state.counters["loader_threads"] = std::min(4u, std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

BENCHMARK(BM_ProjectOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_SerialDecodeOfTwelve)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ResetWithEveryFileUnchanged)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_StopProcessing)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("files_changed")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK(BM_FullReloadPeakHeap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();
