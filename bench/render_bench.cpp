// The render with all twelve slots playing stereo files, for every width a file is held in (16-bit
// integers: 16-bit WAV; floats: float WAV; doubles: 32-bit integer WAV) into the host's buffers of either
// precision, against a memcpy of the same output bytes (the physical limit). The 64-frame cases also
// report their share of real time at 48 kHz. Then the same with only some outputs heard (the others
// switched off by a CLAP host: no channels).
#include "LoadBenchFiles.h"
#include "RenderOutputs.h"
#include "engine/NoteRender.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kFileFrames = 10 * 48000;

const int kFileFormats[] = {sndfile::kWav | sndfile::kPcm16, sndfile::kWav | sndfile::kFloat,
                            sndfile::kWav | sndfile::kPcm32};
const char* const kWidthNames[] = {"int16", "float", "int32"};

// Twelve slots, each loaded with a 10 s stereo file of its own (one file in every slot would be held
// once, and read once for all), all playing, and the queue of their notes.
struct PlayingSlots {
    explicit PlayingSlots(int width) {
        for (size_t slot = 0; slot < slots.size(); ++slot) {
            const std::string name = std::string("tessivar-bench-render-") + kWidthNames[width] + "-" +
                                     std::to_string(slot) + ".wav";
            slots[slot].load(
                platform::fromUtf8(benchfiles::writeStereoRamp(name, kFileFrames, kFileFormats[width])));
        }
    }
    NoteSlots slots;
    IMidiQueue queue{512};
};

// Renders blocks of nFrames into `channels` for as long as the state runs, every slot playing.
template <typename Out>
void renderPlaying(benchmark::State& state, PlayingSlots& playing, Out** channels, int nFrames) {
    int64_t rendered = kFileFrames;
    for (auto _ : state) {
        if (rendered + nFrames > kFileFrames) { // restart every slot before the files end
            for (int note = 36; note < 48; ++note)
                playing.queue.Add(IMidiMsg(0, 0x90, note, 100));
            rendered = 0;
        }
        renderNoteSlots(playing.queue, playing.slots, channels, nFrames);
        benchmark::ClobberMemory();
        rendered += nFrames;
    }
    benchfiles::reportPerFrame(state, nFrames);
    const double secondsOfAudio = nFrames / 48000.0;
    state.counters["share_of_real_time"] =
        benchmark::Counter(secondsOfAudio * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Rendering into `Out` buffers; the range's second argument picks the width (0 16-bit integers, 1 floats,
// 2 doubles).
template <typename Out> void BM_RenderTwelveStereoSlots(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    PlayingSlots playing(static_cast<int>(state.range(1)));
    benchfiles::RenderOutputs<Out> outputs(nFrames);
    renderPlaying(state, playing, outputs.channels.data(), nFrames);
}

// All twelve slots playing float files into 64-bit buffers, only the first `heard` with channels.
void BM_RenderWithOutputsSwitchedOff(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    const auto heard = static_cast<size_t>(state.range(1));
    PlayingSlots playing(1);
    benchfiles::RenderOutputs<double> outputs(nFrames);
    std::vector<double*> channels(outputs.channels.size(), nullptr);
    std::copy_n(outputs.channels.begin(), 2 * heard, channels.begin());
    renderPlaying(state, playing, channels.data(), nFrames);
}

// The same output bytes moved by memcpy, read the way the render reads its files: 24 planar runs of
// kFileFrames values of `Out` (twelve stereo files held at the output's own width: 46 MB of floats, 92 MB
// of doubles, more than the last-level cache, as the files are), each block taking its next nFrames from
// every run into the same 24 output buffers, and starting over where the render restarts its notes. So
// the source is cache-hot exactly when the render's would be, and the memory sees the same 24 streams:
// what the render costs beyond this is its own. (A source smaller than the cache would stay in it and
// measure the cache, not memory.)
template <typename Out> void BM_MemcpySameBytes(benchmark::State& state) {
    const int nFrames = static_cast<int>(state.range(0));
    const size_t channels = 2 * kNumNoteSlots;
    const std::vector<Out> source(channels * kFileFrames, Out(0.25));
    benchfiles::RenderOutputs<Out> outputs(nFrames);
    const size_t bytes = static_cast<size_t>(nFrames) * sizeof(Out);
    int64_t rendered = kFileFrames;
    for (auto _ : state) {
        if (rendered + nFrames > kFileFrames) rendered = 0;
        for (size_t c = 0; c < channels; ++c)
            std::memcpy(outputs.channels[c], source.data() + c * kFileFrames + rendered, bytes);
        benchmark::ClobberMemory();
        rendered += nFrames;
    }
    benchfiles::reportPerFrame(state, nFrames);
}

} // namespace

BENCHMARK_TEMPLATE(BM_RenderTwelveStereoSlots, double)
    ->ArgNames({"frames", "width"})
    ->ArgsProduct({{64, 512, 4096}, {0, 1, 2}});
BENCHMARK_TEMPLATE(BM_MemcpySameBytes, double)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_TEMPLATE(BM_RenderTwelveStereoSlots, float)
    ->ArgNames({"frames", "width"})
    ->ArgsProduct({{64, 512, 4096}, {0, 1, 2}});
BENCHMARK_TEMPLATE(BM_MemcpySameBytes, float)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_RenderWithOutputsSwitchedOff)->ArgNames({"frames", "heard"})->ArgsProduct({{512}, {12, 1, 0}});
BENCHMARK_MAIN();
