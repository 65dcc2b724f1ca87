// Sounds held once in the process, through the native module's ABI (Tessivar.so loaded by our host):
// - one and eight instances opening the same project, twelve one-minute 48 kHz 16-bit stereo files (each
//   restored, set up and activated, one after the other as a host opens a project): the time, and the
//   heap's peak over what was in use before;
// - the memory that the samples of twelve such files take in one instance, 16-bit files against float
//   files (which are held as floats, as 16-bit files were before).
#include "LoadBenchFiles.h"
#include "PeakHeap.h"
#include "PluginInstance.h"
#include "StateBuilder.h"
#include "testing/PluginTestSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace vst3;

constexpr double kMegabyte = 1 << 20;

std::vector<uint8_t> kitProject(const char* format) {
    host::PluginState state;
    const std::vector<benchfiles::AudioFile>& files =
        benchfiles::twelveMinutes(benchfiles::loadFormat(format));
    for (size_t slot = 0; slot < files.size(); ++slot)
        state.slotPaths[slot] = files[slot].widePath;
    return host::buildState(state);
}

std::unique_ptr<host::PluginInstance> openProject(const std::vector<uint8_t>& project) {
    const host::PluginModule& module = host::testing::sharedPluginModule();
    std::string error;
    auto instance = host::PluginInstance::create(module, module.classes().at(0).cid, u"Bench Host", error);
    if (!instance || !instance->restoreState(project) ||
        !instance->setupProcessing(48000.0, 256, kSample32) || !instance->start())
        return nullptr;
    for (int32 status : instance->slotStatuses())
        if (status != 2) return nullptr; // every file loaded
    return instance;
}

void BM_InstancesOpeningOneKit(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<uint8_t> project = kitProject("wav16");
    size_t peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        peakheap::resetPeak();
        const size_t before = peakheap::inUse();
        state.ResumeTiming();
        std::vector<std::unique_ptr<host::PluginInstance>> instances;
        for (int i = 0; i < count; ++i) {
            instances.push_back(openProject(project));
            if (!instances.back()) return state.SkipWithError("cannot open the project");
        }
        state.PauseTiming();
        peak = std::max(peak, peakheap::peak() - before);
        instances.clear();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / kMegabyte;
}

// The range picks the files: 0 16-bit, 1 float.
void BM_TwelveMinutesHeld(benchmark::State& state) {
    const std::vector<uint8_t> project = kitProject(state.range(0) == 0 ? "wav16" : "wavfloat");
    size_t held = 0;
    for (auto _ : state) {
        const size_t before = peakheap::inUse();
        auto instance = openProject(project);
        if (!instance) return state.SkipWithError("cannot open the project");
        held = peakheap::inUse() - before;
        state.PauseTiming();
        instance.reset();
        state.ResumeTiming();
    }
    state.counters["held_MB"] = static_cast<double>(held) / kMegabyte;
}

} // namespace

BENCHMARK(BM_InstancesOpeningOneKit)
    ->ArgName("instances")
    ->Arg(1)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK(BM_TwelveMinutesHeld)
    ->ArgName("float_files")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK_MAIN();
