// The render with all twelve slots playing stereo files, against a memcpy of the output bytes (the
// physical limit). Files whose values floats hold exactly (float WAV here) play from 32-bit floats, others
// (32-bit integer WAV) from doubles. The 64-frame case also reports its share of real time at 48 kHz.
// Then the same with only some outputs heard (the others switched off by a CLAP host: no channels).
#include "LoadBenchFiles.h"
#include "RenderOutputs.h"
#include "plugin/Tessivar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFileFrames = 10 * 48000;

// Twelve slots loaded with a 10 s stereo file each, all playing.
struct PlayingInstance {
    explicit PlayingInstance(bool int32) {
        const std::string path = benchfiles::writeStereoRamp(
            int32 ? "tessivar-bench-render-int32.wav" : "tessivar-bench-render.wav", kFileFrames, int32);
        for (int slot = 0; slot < kNumNoteSlots; ++slot)
            plugin.setSlotPath(slot, platform::fromUtf8(path));
        plugin.waitForLoads(SlotLoader::kLongestWait);
    }
    Tessivar plugin{InstanceInfo{}};
};

// Renders blocks of nFrames into `channels` for as long as the state runs, every slot playing.
void renderPlaying(benchmark::State& state, PlayingInstance& instance, double** channels, int nFrames) {
    int64_t rendered = kFileFrames;
    for (auto _ : state) {
        if (rendered + nFrames > kFileFrames) { // restart every slot before the files end
            for (int note = 36; note < 48; ++note)
                instance.plugin.ProcessMidiMsg(IMidiMsg(0, 0x90, note, 100));
            rendered = 0;
        }
        instance.plugin.ProcessBlock(nullptr, channels, nFrames);
        benchmark::ClobberMemory();
        rendered += nFrames;
    }
    benchfiles::reportPerFrame(state, nFrames);
}

void BM_RenderTwelveStereoSlots(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    PlayingInstance instance(state.range(1) != 0);
    benchfiles::RenderOutputs outputs(nFrames);
    renderPlaying(state, instance, outputs.channels.data(), nFrames);
    const double secondsOfAudio = nFrames / 48000.0;
    state.counters["share_of_real_time"] =
        benchmark::Counter(secondsOfAudio * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// All twelve slots playing, only the first `heard` with channels.
void BM_RenderWithOutputsSwitchedOff(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    const auto heard = static_cast<size_t>(state.range(1));
    PlayingInstance instance(false);
    benchfiles::RenderOutputs outputs(nFrames);
    std::vector<double*> channels(outputs.channels.size(), nullptr);
    std::copy_n(outputs.channels.begin(), 2 * heard, channels.begin());
    renderPlaying(state, instance, channels.data(), nFrames);
}

// The same bytes moved by memcpy: 24 channels of nFrames doubles read from the files and written out.
void BM_MemcpySameBytes(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    const size_t bytes = 2 * kNumNoteSlots * static_cast<size_t>(nFrames) * sizeof(double);
    std::vector<char> source(static_cast<size_t>(kFileFrames) * 2 * kNumNoteSlots * sizeof(double) / 4);
    std::vector<char> target(bytes);
    size_t at = 0;
    for (auto _ : state) {
        if (at + bytes > source.size()) at = 0;
        std::memcpy(target.data(), source.data() + at, bytes);
        benchmark::ClobberMemory();
        at += bytes;
    }
    benchfiles::reportPerFrame(state, nFrames);
}

} // namespace

BENCHMARK(BM_RenderTwelveStereoSlots)->ArgNames({"frames", "int32"})->ArgsProduct({{64, 512, 4096}, {0, 1}});
BENCHMARK(BM_RenderWithOutputsSwitchedOff)->ArgNames({"frames", "heard"})->ArgsProduct({{512}, {12, 1, 0}});
BENCHMARK(BM_MemcpySameBytes)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_MAIN();
