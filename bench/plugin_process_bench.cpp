// process() through the VST3 ABI of the native module (Tessivar.so, loaded by our own host) in 32-bit
// processing, against the bare render (the plug-in class's ProcessBlock called directly), both with all
// twelve slots playing the same file; and the time to create and initialise an instance.
#include "BlockProcessor.h"
#include "LoadBenchFiles.h"
#include "PluginInstance.h"
#include "RenderOutputs.h"
#include "StateBuilder.h"
#include "plugin/Tessivar.h"
#include "testing/PluginTestSupport.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace vst3;

constexpr int kFileFrames = 10 * 48000;
constexpr double kSampleRate = 48000.0;

const std::string& benchFile() {
    static const std::string path = benchfiles::writeStereoRamp("tessivar-bench-process.wav", kFileFrames);
    return path;
}

const host::ClassDescription& pluginClass() {
    static const std::vector<host::ClassDescription> classes = host::testing::sharedPluginModule().classes();
    return classes.at(0);
}

std::unique_ptr<host::PluginInstance> createInstance() {
    std::string error;
    return host::PluginInstance::create(host::testing::sharedPluginModule(), pluginClass().cid, u"Bench Host",
                                        error);
}

void BM_ProcessThroughAbi(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    const int32 sampleSize = static_cast<int32>(state.range(1));
    auto instance = createInstance();
    host::PluginState slots;
    for (WideString& path : slots.slotPaths)
        path = platform::fromUtf8(benchFile());
    if (!instance || !instance->restoreState(host::buildState(slots)) ||
        !instance->setupProcessing(kSampleRate, nFrames, sampleSize)) {
        state.SkipWithError("cannot prepare the instance");
        return;
    }
    host::BlockProcessorOptions options;
    options.sampleRate = kSampleRate;
    options.blockSize = nFrames;
    options.symbolicSampleSize = sampleSize;
    host::BlockProcessor block(*instance, options);
    for (int bus = 0; bus < block.outputBusCount(); ++bus)
        block.activateBus(kOutput, bus, true);
    instance->start();

    int64_t rendered = kFileFrames;
    for (auto _ : state) {
        if (rendered + nFrames > kFileFrames) { // restart every slot before the files end
            for (int note = 36; note < 48; ++note) {
                Event e = host::makeNoteOn(0, 0, note, 1.0f);
                block.events().addEvent(e);
            }
            rendered = 0;
        }
        block.process(nFrames);
        // Only the plug-in's own process() counts, not the host's buffer preparation around it.
        state.SetIterationTime(std::chrono::duration<double>(block.lastProcessDuration()).count());
        rendered += nFrames;
    }
    if (block.output(0, 0, nFrames - 1) == 0.0 && block.output(11, 1, nFrames - 1) == 0.0)
        state.SkipWithError("the slots were silent");
    benchfiles::reportPerFrame(state, nFrames);
}

void BM_BareRender(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    Tessivar plugin{InstanceInfo{}};
    for (int slot = 0; slot < kNumNoteSlots; ++slot)
        plugin.setSlotPath(slot, platform::fromUtf8(benchFile()));
    plugin.waitForLoads(SlotLoader::kLongestWait);
    benchfiles::RenderOutputs<> outputs(nFrames);

    int64_t rendered = kFileFrames;
    for (auto _ : state) {
        if (rendered + nFrames > kFileFrames) {
            for (int note = 36; note < 48; ++note)
                plugin.ProcessMidiMsg(IMidiMsg(0, 0x90, note, 127));
            rendered = 0;
        }
        const auto started = std::chrono::steady_clock::now();
        plugin.ProcessBlock(nullptr, outputs.channels.data(), nFrames);
        benchmark::ClobberMemory();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        rendered += nFrames;
    }
    benchfiles::reportPerFrame(state, nFrames);
}

void BM_CreateInstance(benchmark::State& state) {
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        auto instance = createInstance();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
        if (!instance) state.SkipWithError("cannot create an instance");
    }
}

} // namespace

// Both timed by the same clock around the call alone, so that the ratio compares like with like.
BENCHMARK(BM_BareRender)->Arg(64)->Arg(512)->UseManualTime();
BENCHMARK(BM_ProcessThroughAbi)
    ->Args({64, kSample32})
    ->Args({512, kSample32})
    ->Args({512, kSample64})
    ->UseManualTime();
BENCHMARK(BM_CreateInstance)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
