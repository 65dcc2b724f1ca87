// The slot panels in the editor's window under Wine, timed by a plain program (no Google Benchmark for
// MinGW here): one frame with all twelve slots playing and every playhead a pixel further, composed
// (the frame's paint) and composed and blitted (the frame timer's whole work), at draw scales 1 and 2;
// and an idle editor with twelve loaded slots: its repaints, blits and CPU, beside the same editor
// without the panels.
// Usage: slot_panels_timing [idle-seconds]
#include "WavFileWriter.h"
#include "WindowTiming.h"
#include "editor/EditorLayout.h"
#include "editor/SlotPanels.h"
#include "editor_recording_plugin.h"
#include "engine/NoteRender.h"
#include "framework/IPluginBase.h"
#include "framework/graphics/IGraphicsWin.h"
#include "plugin/TessivarConfig.h"
#include "testing/PluginTestSupport.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kFrames = 96000;

struct Slots : SlotPanelsDelegate {
    host::testing::TemporaryFolder folder{"tessivar-panels-timing"};
    NoteSlots slots;
    Slots() {
        std::vector<double> values;
        for (int f = 0; f < kFrames; ++f)
            for (int c = 0; c < 2; ++c)
                values.push_back(0.8 * std::exp(-f / 20000.0) * std::sin(f * 0.02 * (c + 1)));
        const std::string path = folder.file("hit.wav");
        host::writeWavFile(path, 2, 48000, host::WavSampleFormat::Float32, values.data(), kFrames);
        for (NoteSlot& slot : slots) {
            slot.load(platform::fromUtf8(path));
            slot.adoptLoadedSample();
        }
    }
    const NoteSlot& noteSlot(int slot) const override { return slots[static_cast<size_t>(slot)]; }
    double hostSampleRate() const override { return 48000.0; }
    void setSlotPath(int, WideString) override {}
    void stepSlot(int, StepDirection) override {}
    void auditionSlot(int) override {}
    void locateSlotFile(int) override {}
    void advance(int64_t step) {
        for (NoteSlot& slot : slots) {
            slot.playPosition = (slot.playPosition + step) % kFrames;
            slot.showPlayhead();
        }
    }
    void rest() {
        for (NoteSlot& slot : slots) {
            slot.playPosition = kFrames;
            slot.showPlayhead();
        }
    }
};

using namespace editor_desktop;
using namespace windowtiming;

} // namespace

int main(int argc, char** argv) {
    const TimingRun run(argc, argv);
    const HWND host = run.host();

    Slots slots;
    RecordingPlugin plugin;
    plugin.mLayoutFunc = [&](IGraphics* g) {
        layoutEditor(g);
        layoutSlotPanels(g, slots);
    };
    for (const float scale : {1.f, 2.f}) {
        plugin.mEditorScale = scale;
        std::unique_ptr<IGraphics> ui(createEditorGraphics(plugin));
        ui->OpenWindow(host);
        pumpUntil([&] { return static_cast<IGraphicsWin*>(ui.get())->BlitCount() > 0; });
        HWND editor = static_cast<HWND>(static_cast<IGraphicsWin*>(ui.get())->GetWindow());
        // A little more than one pixel column of the waveform (62 logical pixels) per frame.
        const int64_t step = kFrames / static_cast<int64_t>(60 * scale);
        size_t areas = 0;
        const double compose = medianMs(300, [&] {
            slots.advance(step);
            ui->OnFrame();
            ui->PaintDirty();
            areas += ui->LastPaintedAreas().size();
        });
        const double frame = medianMs(300, [&] {
            slots.advance(step);
            SendMessageW(editor, WM_TIMER, IGraphicsWin::kFrameTimer, 0);
        });
        std::printf(
            "twelve playheads moving at draw scale %.0f (%dx%d), median of 300 frames: compose %.3f ms, "
            "compose and blit %.3f ms (%.1f areas a frame)\n",
            scale, ui->WindowWidth(), ui->WindowHeight(), compose, frame, static_cast<double>(areas) / 300);
        IGraphics::Dispose(std::move(ui));
    }

    // Idle, side by side: the editor with twelve loaded slots at rest, and without its panels.
    slots.rest();
    plugin.mEditorScale = 1.f;
    for (const bool panels : {true, false}) {
        if (!panels) plugin.mLayoutFunc = layoutEditor;
        std::unique_ptr<IGraphics> ui(createEditorGraphics(plugin));
        auto* win = static_cast<IGraphicsWin*>(ui.get());
        ui->OpenWindow(host);
        pumpUntil([&] { return win->BlitCount() > 0 && !ui->IsDirty(); });
        const uint64_t paints = ui->PaintCount();
        const unsigned long long blits = win->BlitCount();
        const double cpu = cpuWhileIdle(host, run.idleSeconds);
        std::printf("idle for %.0f s %s: %llu repaints, %llu blits, CPU of one core %.2f %%\n",
                    run.idleSeconds, panels ? "with twelve loaded slots on the panels" : "without the panels",
                    static_cast<unsigned long long>(ui->PaintCount() - paints), win->BlitCount() - blits,
                    cpu);
        IGraphics::Dispose(std::move(ui));
    }
    return 0;
}
