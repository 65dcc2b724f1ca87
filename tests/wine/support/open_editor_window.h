#pragma once
// The editor's graphics context open in a real window, a child of a host window, for the tests of the
// window itself: a recording plug-in with Tessivar's configuration, and the layout the test gives.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "editor_wine_desktop.h"
#include "framework/graphics/IGraphicsWin.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class OpenEditorWindow : public ::testing::Test {
  protected:
    ~OpenEditorWindow() override { IGraphics::Dispose(std::move(ui)); }

    // Opens the editor laid out by `layout`, and dispatches messages until it shows.
    void open(std::function<void(IGraphics*)> layout) {
        plugin.mLayoutFunc = std::move(layout);
        ui.reset(createEditorGraphics(plugin));
        win = dynamic_cast<IGraphicsWin*>(ui.get());
        ASSERT_NE(win, nullptr);
        ui->OpenWindow(host.hwnd());
        ASSERT_TRUE(pumpUntilShown());
    }
    HWND editorWindow() const { return static_cast<HWND>(win->GetWindow()); }
    // Half a second of frames while nothing changes: none paints or blits.
    void expectIdleFramesPaintNothing() {
        const uint64_t paints = ui->PaintCount();
        const unsigned long long blits = win->BlitCount();
        ASSERT_TRUE(editor_desktop::pumpFrames(host, kEditorFPS / 2));
        EXPECT_EQ(ui->PaintCount(), paints);
        EXPECT_EQ(win->BlitCount(), blits);
    }
    // Until everything dirty has been painted and put on the window, once more than `blits` blits.
    bool pumpUntilShown(unsigned long long blits = 0) {
        return editor_desktop::pumpUntil([&] { return !ui->IsDirty() && win->BlitCount() > blits; });
    }

    editor_desktop::HostWindow host;
    RecordingPlugin plugin;
    std::unique_ptr<IGraphics> ui;
    IGraphicsWin* win = nullptr;
};
