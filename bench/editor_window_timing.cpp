// The editor's window under Wine, timed by a plain program (no Google Benchmark for MinGW here):
// a full repaint at draw scale 2 with and without its blit to the window, and the CPU an open editor
// takes while nothing changes (against the same message loop without an editor), with its repaints.
// Usage: editor_window_timing [idle-seconds]
#include "WindowTiming.h"
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/IPluginBase.h"
#include "framework/graphics/IGraphicsWin.h"
#include "plugin/TessivarConfig.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using editor_desktop::pumpUntil;
using namespace windowtiming;

int main(int argc, char** argv) {
    const TimingRun run(argc, argv);
    const HWND host = run.host();
    const double loopAlone = cpuWhileIdle(host, run.idleSeconds);
    // What a bare 60 Hz timer costs under Wine, without any work in it.
    SetTimer(host, 1, 1000 / kEditorFPS, nullptr);
    const double bareTimer = cpuWhileIdle(host, run.idleSeconds);
    KillTimer(host, 1);

    RecordingPlugin plugin;
    plugin.mLayoutFunc = layoutEditor;
    plugin.mEditorScale = 2.f;
    std::unique_ptr<IGraphics> ui(createEditorGraphics(plugin));
    auto* win = static_cast<IGraphicsWin*>(ui.get());
    ui->OpenWindow(host);
    pumpUntil([&] { return win->BlitCount() > 0; });
    HWND editor = static_cast<HWND>(win->GetWindow());

    const double compose = medianMs(200, [&] { ui->PaintAll(); });
    const double composeAndBlit = medianMs(200, [&] {
        ui->PaintAll();
        InvalidateRect(editor, nullptr, FALSE);
        UpdateWindow(editor);
    });
    const double blit = medianMs(200, [&] {
        InvalidateRect(editor, nullptr, FALSE);
        UpdateWindow(editor);
    });
    std::printf(
        "full repaint at draw scale 2 (%dx%d), median of 200: compose %.3f ms, blit %.3f ms, both %.3f ms\n",
        ui->WindowWidth(), ui->WindowHeight(), compose, blit, composeAndBlit);

    pumpUntil([&] { return !ui->IsDirty(); });
    const uint64_t paints = ui->PaintCount();
    const unsigned long long blits = win->BlitCount();
    const double withEditor = cpuWhileIdle(host, run.idleSeconds);
    std::printf(
        "idle for %.0f s, CPU of one core: %.2f %% with the editor open, %.2f %% for the same message loop "
        "without it, %.2f %% with a bare 60 Hz timer; the editor made %llu repaints and %llu blits\n",
        run.idleSeconds, withEditor, loopAlone, bareTimer,
        static_cast<unsigned long long>(ui->PaintCount() - paints), win->BlitCount() - blits);

    IGraphics::Dispose(std::move(ui));
    return 0;
}
