// The editor's drawing, headless: a full repaint at draw scales 1, 1.5 and 2 (frames already scaled),
// a full repaint right after the scale changed (as while the corner resizer is dragged), one button's
// repaint, and the frame timer's work while nothing changes.
#include "editor/EditorLayout.h"
#include "framework/IPluginBase.h"
#include "framework/graphics/IGraphics.h"
#include "plugin/TessivarConfig.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct BenchPlugin : IPluginBase {
    BenchPlugin() : IPluginBase(InstanceInfo{}, makeTessivarConfig()) { mLayoutFunc = layoutEditor; }
    using IPluginBase::SetParameterValueFromHost;
};

struct Editor {
    BenchPlugin plugin;
    std::unique_ptr<IGraphics> ui{createEditorGraphics(plugin)};
    explicit Editor(float scale) {
        ui->OpenWindow(nullptr);
        ui->Resize(kEditorWidth, kEditorHeight, scale);
        ui->PaintAll();
    }
};

void BM_FullRepaint(benchmark::State& state) {
    Editor editor(static_cast<float>(state.range(0)) / 100.f);
    for (auto _ : state) {
        editor.ui->PaintAll();
        benchmark::DoNotOptimize(editor.ui->GetSurface().pixels.data());
    }
    state.SetLabel(std::to_string(editor.ui->WindowWidth()) + "x" +
                   std::to_string(editor.ui->WindowHeight()));
}
BENCHMARK(BM_FullRepaint)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_FullRepaintAfterScaleChange(benchmark::State& state) {
    Editor editor(2.f);
    bool odd = false;
    for (auto _ : state) {
        editor.ui->Resize(kEditorWidth, kEditorHeight, (odd = !odd) ? 1.99f : 2.f);
        editor.ui->PaintDirty();
        benchmark::DoNotOptimize(editor.ui->GetSurface().pixels.data());
    }
}
BENCHMARK(BM_FullRepaintAfterScaleChange)->Unit(benchmark::kMillisecond);

void BM_OneButtonRepaint(benchmark::State& state) {
    Editor editor(2.f);
    bool pressed = false;
    for (auto _ : state) {
        editor.plugin.SetParameterValueFromHost(kFirstFolderButton + 5, (pressed = !pressed) ? 1.0 : 0.0);
        benchmark::DoNotOptimize(editor.ui->PaintDirty());
    }
}
BENCHMARK(BM_OneButtonRepaint)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    Editor editor(2.f);
    for (auto _ : state) {
        editor.ui->PollParameters();
        benchmark::DoNotOptimize(editor.ui->IsDirty());
    }
    if (editor.ui->PaintDirty().W() != 0) state.SkipWithError("an idle frame found something to paint");
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
