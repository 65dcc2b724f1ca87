// The slot panels in a real window under Wine: the window's pixels read back for every state at draw
// scales 1 and 2, no repaint while idle and only the playing panel's blit while a playhead moves, the
// tooltip a resting pointer brings up, and the drop target registered while the window is open.
#include "editor/EditorLayout.h"
#include "editor/SlotPanels.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/graphics/TooltipMetrics.h"
#include "platform/WideString.h"
#include "slot_panels_checks.h"
#include "slot_panels_scene.h"
#include "support/editor_wine_desktop.h"
#include "support/file_drop_source.h"
#include "support/open_editor_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <memory>

using namespace editor_desktop;
using namespace file_drop_source;
using namespace slot_panels_checks;
using namespace slot_panels_scene;

namespace {

// A visible tooltip window of this process, or null.
HWND shownTooltip() {
    struct Search {
        HWND found = nullptr;
    } search;
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            wchar_t name[64] = {};
            GetClassNameW(window, name, 64);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process != GetCurrentProcessId() || !IsWindowVisible(window) ||
                std::wstring(name) != TOOLTIPS_CLASSW)
                return TRUE;
            reinterpret_cast<Search*>(param)->found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string tooltipText() {
    HWND tooltip = shownTooltip();
    if (!tooltip) return "(none)";
    wchar_t text[2048] = {};
    GetWindowTextW(tooltip, text, 2048);
    const std::wstring wide(text);
    return platform::toUtf8(WideString(wide.begin(), wide.end()));
}

struct PanelsWindow : OpenEditorWindow {
    Scene scene;

    ~PanelsWindow() override { IGraphics::Dispose(std::move(ui)); } // while the scene it shows lives
    void SetUp() override {
        open([this](IGraphics* g) {
            layoutEditor(g);
            layoutSlotPanels(g, scene);
        });
    }
    // Moves the pointer and dispatches messages until the editor has taken the move.
    void pointTo(POINT at) {
        const RetrievedMessages moves(WM_MOUSEMOVE, host.hwnd());
        EXPECT_TRUE(inputUntil([&] { moveTo(at.x, at.y); }, [&] { return moves.count() > 0; }));
    }
    static POINT centreOf(int slot) {
        const IRECT r = SlotPanels::PanelRect(slot);
        return {static_cast<LONG>((r.L + r.R) / 2), static_cast<LONG>((r.T + r.B) / 2)};
    }
};

} // namespace

TEST_F(PanelsWindow, TheWindowShowsEachStateAtScalesOneAndTwo) {
    ASSERT_NE(win, nullptr);
    for (const float scale : {1.f, 2.f}) {
        ui->Resize(kEditorWidth, kEditorHeight, scale);
        ASSERT_TRUE(pumpUntil([&] {
            return !ui->IsDirty() && clientSize(editorWindow()).cx == static_cast<LONG>(1024 * scale);
        }));
        const PixelImage shown = readBack(editorWindow());
        ASSERT_EQ(shown.width, static_cast<int>(1024 * scale));
        expectSceneLooks(shown, scale);
        expectEllipsisedName(shown, *ui->GetFont("Roboto-Regular"), scale);
    }
}

TEST_F(PanelsWindow, IdleMakesNoRepaintAndAMovingPlayheadBlitsOnlyItsPanel) {
    ASSERT_NO_FATAL_FAILURE(expectIdleFramesPaintNothing());
    const uint64_t paints = ui->PaintCount();
    const unsigned long long blits = win->BlitCount();

    scene.at(kPlaying).playPosition = kFrames * 3 / 4;
    scene.at(kPlaying).showPlayhead();
    ASSERT_TRUE(pumpUntil([&] { return win->BlitCount() > blits; }));
    EXPECT_EQ(ui->PaintCount(), paints + 1);
    EXPECT_EQ(win->BlitCount(), blits + 1);
    const PixelRect panel = panelPixels(kPlaying, 1.f);
    EXPECT_EQ(ui->LastPaintedAreas(), (std::vector<PixelRect>{panel}));
    const PixelRect wave = slot_panel::WaveformArea(panel.W(), panel.H(), 1.f);
    EXPECT_EQ(lookAt(readBack(editorWindow()), kPlaying, 1.f).playhead,
              (std::vector<int>{slot_panel::PlayheadColumn(wave, 1.f, 0.75)}));
}

TEST_F(PanelsWindow, APointerRestingOnAPanelShowsItsPathAndWhatIsWrong) {
    const auto tipShows = [&] { return pumpUntil([] { return shownTooltip() != nullptr; }); };
    pointTo(centreOf(kMissing));
    ASSERT_TRUE(tipShows());
    EXPECT_EQ(tooltipText(), scene.folder.file("gone.wav") +
                                 "\r\nThe file is missing: the slot is silent. Click to locate it.");
    // To the next panel: the tip goes as the pointer moves, and comes back with the new text.
    pointTo(centreOf(kLoaded));
    EXPECT_EQ(shownTooltip(), nullptr);
    ASSERT_TRUE(tipShows());
    EXPECT_EQ(tooltipText(), scene.folder.file("snare.wav") +
                                 "\r\n0.100 s, 44100 Hz, stereo, 32-bit float: 34.5 KB in memory");
    // Over a button there is none: not even once the window's timers have run well past the delay
    // after which a tip would show.
    pointTo({72, 285});
    const DWORD due = GetTickCount() + 2 * kTooltipDelayMs;
    {
        const RetrievedMessages ticks(WM_TIMER, host.hwnd());
        ASSERT_TRUE(
            pumpUntil([&] { return ticks.count() > 0 && static_cast<LONG>(ticks.lastTime() - due) > 0; }));
    }
    EXPECT_EQ(shownTooltip(), nullptr);
}

TEST_F(PanelsWindow, FilesDroppedOnTheWindowReachTheirSlotsAndFoldersWithoutAudioFilesAreRefused) {
    ASSERT_TRUE(win->TakesDrops());
    ASSERT_NE(registeredTarget(editorWindow()), nullptr);
    const WideString widePath = platform::fromUtf8(scene.folder.file("snare.wav"));
    const std::string docs = scene.folder.makeFolder("docs");
    std::FILE* notes = std::fopen((docs + "\\notes.txt").c_str(), "wb");
    ASSERT_NE(notes, nullptr);
    std::fclose(notes);
    const WideString wideFolder = platform::fromUtf8(docs);
    const std::wstring file(widePath.begin(), widePath.end());
    const std::wstring folder(wideFolder.begin(), wideFolder.end());

    const auto drop = [&](std::vector<std::wstring> paths, bool textOnly, POINT at) {
        IDataObject* data = new FileDataObject(std::move(paths), textOnly);
        const DragResult result = dragAndDrop(editorWindow(), data, at);
        data->Release();
        return result;
    };
    // A copy, never a move: the file manager must not delete the file.
    DragResult result = drop({file}, false, centreOf(kEmpty));
    EXPECT_EQ(result.entered, static_cast<DWORD>(DROPEFFECT_COPY));
    EXPECT_EQ(result.dropped, static_cast<DWORD>(DROPEFFECT_COPY));
    ASSERT_EQ(scene.paths.size(), 1u);
    EXPECT_EQ(scene.paths[0], std::make_pair(0, platform::fromUtf8(scene.folder.file("snare.wav"))));

    for (const auto& [paths, textOnly] : {std::make_pair(std::vector<std::wstring>{folder}, false),
                                          std::make_pair(std::vector<std::wstring>{file, folder}, false),
                                          std::make_pair(std::vector<std::wstring>{file}, true)}) {
        result = drop(paths, textOnly, centreOf(kLoaded));
        EXPECT_EQ(result.entered, static_cast<DWORD>(DROPEFFECT_NONE));
        EXPECT_EQ(result.dropped, static_cast<DWORD>(DROPEFFECT_NONE));
    }
    EXPECT_EQ(scene.paths.size(), 1u);
    // Left of the first column nothing takes it.
    EXPECT_EQ(drop({file}, false, {10, 150}).dropped, static_cast<DWORD>(DROPEFFECT_NONE));

    // The target goes with the window.
    const HWND window = editorWindow();
    IGraphics::Dispose(std::move(ui));
    EXPECT_FALSE(IsWindow(window));
}
