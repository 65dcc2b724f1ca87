// The slot panels, headless: one frame of the editor's timer with all twelve slots playing and every
// playhead a pixel further (what it paints, composed), at draw scales 1 and 2; and a frame while nothing
// changes, which must paint nothing.
#include "editor/EditorLayout.h"
#include "editor/SlotPanels.h"
#include "engine/NoteRender.h"
#include "framework/IPluginBase.h"
#include "framework/graphics/IGraphics.h"
#include "plugin/TessivarConfig.h"

#include "LoadBenchFiles.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Twelve slots holding the same two-second file.
struct Slots : SlotPanelsDelegate {
    NoteSlots slots;
    Slots() {
        const WideString path =
            platform::fromUtf8(benchfiles::writeStereoRamp("tessivar-bench-panels.wav", 96000));
        for (NoteSlot& slot : slots) {
            slot.load(path);
            slot.adoptLoadedSample();
        }
    }
    const NoteSlot& noteSlot(int slot) const override { return slots[static_cast<size_t>(slot)]; }
    double hostSampleRate() const override { return 48000.0; }
    void setSlotPath(int, WideString) override {}
    void stepSlot(int, StepDirection) override {}
    void auditionSlot(int) override {}
    void locateSlotFile(int) override {}
};

struct BenchPlugin : IPluginBase {
    BenchPlugin() : IPluginBase(InstanceInfo{}, makeTessivarConfig()) {}
};

struct Editor {
    Slots slots;
    BenchPlugin plugin;
    std::unique_ptr<IGraphics> ui;
    explicit Editor(float scale) {
        plugin.mLayoutFunc = [this](IGraphics* g) {
            layoutEditor(g);
            layoutSlotPanels(g, slots);
        };
        ui.reset(createEditorGraphics(plugin));
        ui->OpenWindow(nullptr);
        ui->Resize(kEditorWidth, kEditorHeight, scale);
        ui->PaintAll();
    }
    // As the audio thread leaves them after a block: each slot a step further, round and round.
    void advance(int64_t step) {
        for (NoteSlot& slot : slots.slots) {
            slot.playPosition = (slot.playPosition + step) % slot.sample()->frames;
            slot.showPlayhead();
        }
    }
};

void BM_FrameWithTwelvePlayheadsMoving(benchmark::State& state) {
    const float scale = static_cast<float>(state.range(0)) / 100.f;
    Editor editor(scale);
    // A step of a little more than one pixel column of the waveform (62 logical pixels) at this scale.
    const int64_t step = 96000 / static_cast<int64_t>(60 * scale);
    size_t areas = 0;
    for (auto _ : state) {
        editor.advance(step);
        editor.ui->OnFrame();
        benchmark::DoNotOptimize(editor.ui->PaintDirty());
        areas += editor.ui->LastPaintedAreas().size();
    }
    state.counters["areas_per_frame"] = static_cast<double>(areas) / static_cast<double>(state.iterations());
    state.SetLabel(std::to_string(editor.ui->WindowWidth()) + "x" +
                   std::to_string(editor.ui->WindowHeight()));
}
BENCHMARK(BM_FrameWithTwelvePlayheadsMoving)
    ->Arg(100)
    ->Arg(200)
    ->ArgName("scale%")
    ->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithPanels(benchmark::State& state) {
    Editor editor(2.f);
    const uint64_t paints = editor.ui->PaintCount();
    for (auto _ : state) {
        editor.ui->OnFrame();
        benchmark::DoNotOptimize(editor.ui->PaintDirty());
    }
    state.counters["repaints"] = static_cast<double>(editor.ui->PaintCount() - paints);
    if (editor.ui->PaintCount() != paints) state.SkipWithError("an idle frame painted");
}
BENCHMARK(BM_IdleFrameWithPanels)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
