// Mouse routing through the editor: what the bounce buttons report, the corner resizer, values from
// the host, and closing the editor while a button's handler is still running.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/IBitmapBase.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphics.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

using Events = std::vector<std::string>;
constexpr IMouseMod kLeft{true};
constexpr IMouseMod kRight{false, true};

struct OpenEditor {
    RecordingPlugin plugin;
    std::unique_ptr<IGraphics> ui;
    std::vector<std::pair<int, int>> hostSizes; // window sizes the host was asked for

    OpenEditor() {
        plugin.mLayoutFunc = layoutEditor;
        open();
    }
    ~OpenEditor() { IGraphics::Dispose(std::move(ui)); }

    void open() {
        ui.reset(createEditorGraphics(plugin));
        ui->SetHostResizeFunc([this](int w, int h) {
            hostSizes.emplace_back(w, h);
            return true;
        });
        ui->OpenWindow(nullptr);
    }
    void click(float x, float y) {
        ui->OnMouseDown(x, y, kLeft);
        ui->OnMouseUp(x, y, kLeft);
    }
    // The pointer at window pixel (x, y): logical pixels at the current scale.
    void dragTo(float x, float y) {
        const float s = ui->GetTotalScale();
        ui->OnMouseDrag(x / s, y / s, 0.f, 0.f, kLeft);
    }
    double value(int tag) const { return ui->GetControlWithTag(tag)->GetValue(); }
};

// Flags its own destruction, to see when the context that owns it is freed.
struct Sentinel : IControl {
    bool* destroyed;
    explicit Sentinel(bool* flag) : IControl(IRECT()), destroyed(flag) {}
    ~Sentinel() override { *destroyed = true; }
    void Draw(IGraphics&) override {}
};

} // namespace

TEST(EditorMouse, FolderButtonReportsZeroOnPressAndOneOnRelease) {
    OpenEditor editor;
    editor.ui->OnMouseDown(72, 285, kLeft);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 1", "edit 1=0"}));
    EXPECT_EQ(editor.value(1), 0.0);
    editor.ui->OnMouseUp(72, 285, kLeft);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 1", "edit 1=0", "edit 1=1", "end 1"}));
    // Shows the pressed frame until the plug-in's command sets it back.
    EXPECT_EQ(editor.value(1), 1.0);
    EXPECT_EQ(editor.plugin.GetParam(1)->Value(), 1.0);
}

TEST(EditorMouse, ArrowButtonsReportOneOnPressAndZeroOnRelease) {
    OpenEditor editor;
    editor.ui->OnMouseDown(70, 245, kLeft); // previous-file button of slot C
    EXPECT_EQ(editor.plugin.events, (Events{"begin 13", "edit 13=1"}));
    EXPECT_EQ(editor.value(13), 1.0);
    editor.ui->OnMouseUp(70, 245, kLeft);
    editor.click(951, 330); // next-file button of slot B
    EXPECT_EQ(editor.plugin.events, (Events{"begin 13", "edit 13=1", "edit 13=0", "end 13", "begin 36",
                                            "edit 36=1", "edit 36=0", "end 36"}));
    EXPECT_EQ(editor.value(13), 0.0);
}

TEST(EditorMouse, ReleaseGoesToThePressedButtonWhereverThePointerIs) {
    OpenEditor editor;
    editor.ui->OnMouseDown(392, 285, kLeft); // folder E
    editor.ui->OnMouseDrag(600, 100, 208, -185, kLeft);
    editor.ui->OnMouseUp(2000, -50, kLeft);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 5", "edit 5=0", "edit 5=1", "end 5"}));
    editor.plugin.events.clear();
    editor.ui->OnMouseUp(392, 285, kLeft); // a second release without a press does nothing
    EXPECT_TRUE(editor.plugin.events.empty());
}

TEST(EditorMouse, DoubleClickOnAnArrowIsTwoPresses) {
    OpenEditor editor;
    editor.click(70, 330);
    editor.ui->OnMouseDblClick(70, 330, kLeft);
    editor.ui->OnMouseUp(70, 330, kLeft);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 25", "edit 25=1", "edit 25=0", "end 25", "begin 25",
                                            "edit 25=1", "edit 25=0", "end 25"}));
    EXPECT_EQ(editor.value(25), 0.0);
}

TEST(EditorMouse, RightClickAsksForTheHostMenuAndChangesNothing) {
    OpenEditor editor;
    editor.plugin.GetParam(1)->Set(1.0);
    editor.ui->PollParameters();
    for (const auto& [x, y] : {std::pair{72.f, 285.f}, std::pair{70.f, 245.f}, std::pair{70.f, 330.f}}) {
        editor.ui->OnMouseDown(x, y, kRight);
        editor.ui->OnMouseUp(x, y, kRight);
    }
    editor.ui->OnMouseDblClick(72, 285, kRight);
    editor.ui->OnMouseDown(500, 100, kRight); // background: no parameter, no menu
    EXPECT_EQ(editor.plugin.events, (Events{"menu 1", "menu 13", "menu 25", "menu 1"}));
    EXPECT_EQ(editor.value(1), 1.0);
    EXPECT_EQ(editor.value(13), 0.0);
    EXPECT_EQ(editor.ui->GetCapturedControl(), nullptr);
}

TEST(EditorMouse, HostChangesShowUnlessTheButtonIsHeld) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    ui.PaintAll();
    editor.plugin.SetParameterValueFromHost(14, 1.0);
    EXPECT_EQ(editor.value(14), 1.0);
    EXPECT_TRUE(ui.GetControlWithTag(14)->IsDirty());
    EXPECT_EQ(dynamic_cast<IBitmapBase*>(ui.GetControlWithTag(14))->FrameForValue(editor.value(14)), 2);

    ui.OnMouseDown(152, 285, kLeft); // hold folder C#
    editor.plugin.SetParameterValueFromHost(2, 1.0);
    EXPECT_EQ(editor.value(2), 0.0);
    ui.OnMouseUp(152, 285, kLeft);

    // Values set without telling the editor (automation in process) are picked up once a frame.
    editor.plugin.GetParam(30)->Set(1.0);
    ui.PaintAll();
    ui.PollParameters();
    EXPECT_EQ(editor.value(30), 1.0);
    EXPECT_TRUE(ui.IsDirty());
    editor.plugin.GetParam(30)->Set(0.0);
    ui.PollParameters();
    EXPECT_EQ(editor.value(30), 0.0);
    // No event reached the host from any of this but the click.
    EXPECT_EQ(editor.plugin.events, (Events{"begin 2", "edit 2=0", "edit 2=1", "end 2"}));
}

TEST(EditorMouse, PluginCommandResetsTheFolderButtonFromInsideItsRelease) {
    OpenEditor editor;
    editor.plugin.onUIChange = [&](int paramIdx) {
        if (paramIdx != 3 || editor.plugin.GetParam(3)->Value() == 0.0) return;
        IControl* button = GetUI(editor.plugin)->GetControlWithTag(paramIdx);
        button->SetValue(0.);
        button->SetDirty(true);
    };
    editor.click(232, 285);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 3", "edit 3=0", "edit 3=1", "edit 3=0", "end 3"}));
    EXPECT_EQ(editor.value(3), 0.0);
    EXPECT_EQ(editor.plugin.GetParam(3)->Value(), 0.0);
}

TEST(EditorMouse, ClosingInsideAHandlerFreesTheEditorOnlyAfterItReturns) {
    OpenEditor editor;
    bool destroyed = false;
    editor.ui->AttachControl(std::make_unique<Sentinel>(&destroyed));
    IGraphics* reopened = nullptr;
    editor.plugin.onUIChange = [&](int paramIdx) {
        if (editor.plugin.GetParam(paramIdx)->Value() == 0.0) return;
        // The host closes the editor while the chooser would be open ...
        IGraphics::Dispose(std::move(editor.ui));
        EXPECT_FALSE(destroyed);
        EXPECT_EQ(GetUI(editor.plugin), nullptr);
        // ... and opens it again before the chooser returns: the command finds the new editor.
        editor.open();
        reopened = GetUI(editor.plugin);
    };
    editor.click(72, 285);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 1", "edit 1=0", "edit 1=1", "end 1"}));
    EXPECT_EQ(reopened, editor.ui.get());
    EXPECT_EQ(editor.value(1), 1.0); // shows the parameter, which this command does not reset

    // Closed inside a press: the release will never come, so the arrow reports its rest value and the
    // host's edit is ended with the editor.
    editor.plugin.events.clear();
    editor.plugin.onUIChange = [&](int paramIdx) {
        if (editor.plugin.GetParam(paramIdx)->Value() != 0.0) IGraphics::Dispose(std::move(editor.ui));
    };
    IGraphics* closing = editor.ui.get();
    closing->OnMouseDown(70, 245, kLeft);
    EXPECT_EQ(editor.ui, nullptr);
    EXPECT_EQ(editor.plugin.events, (Events{"begin 13", "edit 13=1", "edit 13=0", "end 13"}));
    EXPECT_EQ(editor.plugin.GetParam(13)->Value(), 0.0);
    EXPECT_EQ(GetUI(editor.plugin), nullptr);
}

TEST(EditorMouse, CornerResizerDragsBetweenHalfAndDoubleScale) {
    OpenEditor editor;
    IGraphics& ui = *editor.ui;
    ICornerResizerControl* resizer = ui.GetCornerResizer();
    ui.OnMouseDown(1014, 374, kLeft);
    EXPECT_TRUE(resizer->IsDragging());
    editor.dragTo(1521, 561); // 1.5 times the press point in both directions
    EXPECT_FLOAT_EQ(ui.GetDrawScale(), 1.5f);
    editor.dragTo(1521, 5000); // the smaller ratio wins
    EXPECT_FLOAT_EQ(ui.GetDrawScale(), 1.5f);
    editor.dragTo(9000, 9000);
    EXPECT_FLOAT_EQ(ui.GetDrawScale(), 2.f);
    EXPECT_EQ(editor.hostSizes.back(), std::make_pair(2048, 768));
    EXPECT_EQ(resizer->GetRECT(), IRECT(1014, 374, 1024, 384));
    editor.dragTo(1, 1);
    EXPECT_FLOAT_EQ(ui.GetDrawScale(), 0.5f);
    EXPECT_EQ(editor.hostSizes.back(), std::make_pair(512, 192));
    ui.OnMouseUp(1, 1, kLeft);
    EXPECT_FALSE(resizer->IsDragging());
    EXPECT_EQ(ui.Width(), 1024);
    EXPECT_EQ(ui.Height(), 384);

    ui.OnMouseDblClick(1000, 370, kLeft);
    ui.OnMouseUp(1000, 370, kLeft);
    EXPECT_FLOAT_EQ(ui.GetDrawScale(), 1.f);
    EXPECT_EQ(editor.hostSizes.back(), std::make_pair(1024, 384));
    EXPECT_EQ(ui.GetControlWithTag(12)->GetRECT(), IRECT(917, 250, 987, 320));
    EXPECT_TRUE(editor.plugin.events.empty());
}

TEST(EditorMouse, ReopenedEditorKeepsTheLastScale) {
    OpenEditor editor;
    editor.ui->OnMouseDown(1014, 374, kLeft);
    editor.dragTo(1521, 561);
    editor.ui->OnMouseUp(1014, 374, kLeft);
    IGraphics::Dispose(std::move(editor.ui));
    EXPECT_FLOAT_EQ(editor.plugin.mEditorScale, 1.5f);

    editor.hostSizes.clear();
    editor.open();
    EXPECT_FLOAT_EQ(editor.ui->GetDrawScale(), 1.5f);
    EXPECT_EQ(editor.ui->WindowWidth(), 1536);
    EXPECT_EQ(editor.ui->WindowHeight(), 576);
    EXPECT_TRUE(editor.hostSizes.empty()); // the host learns the size from the view before it opens
    EXPECT_EQ(editor.ui->NControls(), 37);
    EXPECT_EQ(editor.ui->GetControlWithTag(13)->GetRECT(), IRECT(55, 230, 87, 262));
}
