// The editor through its VST3 view in a real window under Wine: the corner resizer dragged with the
// real mouse (the host's frame asked for each size), reopening at the last scale, and the host closing
// the editor while a button's handler runs a modal loop.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/GraphicsPlugView.h"
#include "framework/graphics/IGraphicsWin.h"
#include "support/editor_wine_desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace editor_desktop;
using namespace vst3;

namespace {

using Sizes = std::vector<std::pair<int, int>>;
using Events = std::vector<std::string>;

struct EditorView : ::testing::Test {
    HostWindow host;
    RecordingVST3Plugin* plugin = new RecordingVST3Plugin;
    IPlugView* view = nullptr;
    RecordingFrame frame;

    EditorView() {
        plugin->mMakeGraphicsFunc = [p = plugin] { return createEditorGraphics(*p); };
        plugin->mLayoutFunc = layoutEditor;
        open();
    }
    ~EditorView() override {
        if (view) {
            view->removed();
            view->release();
        }
        plugin->release();
    }
    // A new view in the host's window, shown.
    void open() {
        view = createEditorView(*plugin);
        ASSERT_NE(view, nullptr);
        view->setFrame(&frame);
        ASSERT_EQ(view->attached(host.hwnd(), kPlatformTypeHWND), kResultOk);
        ASSERT_TRUE(pumpUntil([&] { return win()->BlitCount() > 0; }));
    }
    IGraphics* ui() const { return static_cast<GraphicsPlugView*>(view)->GetGraphics(); }
    IGraphicsWin* win() const { return static_cast<IGraphicsWin*>(ui()); }
    HWND editorWindow() const { return static_cast<HWND>(win()->GetWindow()); }
    // Until the host's frame was last asked for this size.
    std::function<bool()> lastRequestIs(int width, int height) const {
        return [this, width, height] {
            return !frame.requests.empty() && frame.requests.back() == std::make_pair(width, height);
        };
    }
};

} // namespace

TEST_F(EditorView, ResizerDraggedWithTheMouseStopsAtHalfAndDoubleScale) {
    ASSERT_NE(ui(), nullptr);
    inputUntil(
        [] {
            moveTo(1014, 374);
            leftDown();
            moveTo(2150, 950);
        },
        lastRequestIs(2048, 768));
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 2.f);
    ASSERT_FALSE(frame.requests.empty());
    EXPECT_EQ(frame.requests.back(), std::make_pair(2048, 768));
    EXPECT_EQ(clientSize(editorWindow()).cx, 2048);
    EXPECT_EQ(clientSize(editorWindow()).cy, 768);

    inputUntil(
        [] {
            moveTo(10, 10);
            leftUp();
        },
        [&] { return lastRequestIs(512, 192)() && !ui()->GetCapturedControl(); });
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 0.5f);
    EXPECT_EQ(frame.requests.back(), std::make_pair(512, 192));
    EXPECT_EQ(clientSize(editorWindow()).cx, 512);

    // A double-click on the resizer (20 pixels square in the corner of the small window) resets it.
    ASSERT_TRUE(inputAndSentinel(host, [] {
        click(505, 185);
        click(505, 185);
    }));
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 1.f);
    EXPECT_EQ(frame.requests.back(), std::make_pair(1024, 384));
    EXPECT_EQ(clientSize(editorWindow()).cx, 1024);
    // Every press and release above has been handled: none reached the host.
    EXPECT_TRUE(plugin->events.empty());
}

TEST_F(EditorView, ReopensAtTheLastScaleWithTheSameControls) {
    inputUntil(
        [] {
            moveTo(1014, 374);
            leftDown();
            moveTo(1521, 561);
            leftUp();
        },
        [&] { return !frame.requests.empty() && !ui()->GetCapturedControl(); });
    const float scale = ui()->GetDrawScale();
    EXPECT_NEAR(scale, 1.5f, 0.01f);
    const SIZE before = clientSize(editorWindow());

    ASSERT_EQ(view->removed(), kResultOk);
    ViewRect size{};
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), before.cx);
    ASSERT_EQ(view->attached(host.hwnd(), kPlatformTypeHWND), kResultOk);
    ASSERT_TRUE(pumpUntil([&] { return win()->BlitCount() > 0; }));
    EXPECT_EQ(ui()->GetDrawScale(), scale);
    EXPECT_EQ(clientSize(editorWindow()).cx, before.cx);
    EXPECT_EQ(clientSize(editorWindow()).cy, before.cy);
    EXPECT_EQ(ui()->NControls(), 37);
    EXPECT_EQ(ui()->GetControlWithTag(1)->GetRECT(), IRECT(37, 250, 107, 320));

    // The same button is where the scale puts it.
    inputUntil([scale] { click(static_cast<int>(72 * scale), static_cast<int>(285 * scale)); },
               [&] { return plugin->events.size() >= 4; });
    EXPECT_EQ(plugin->events, (Events{"begin 1", "edit 1=0", "edit 1=1", "end 1"}));
}

TEST_F(EditorView, HostClosesTheEditorWhileAButtonHandlerRunsAModalLoop) {
    HWND editor = editorWindow();
    bool closedInside = false;
    plugin->onUIChange = [&](int paramIdx) {
        if (plugin->GetParam(paramIdx)->Value() == 0.0) return;
        // As a file dialog would: a message loop inside the release, which dispatches the host's closing
        // and releasing the view.
        host.post([&] {
            view->removed();
            view->release();
            view = nullptr;
        });
        ASSERT_TRUE(pumpUntil([&] { return view == nullptr; }));
        closedInside = !IsWindow(editor) && GetUI(*plugin) == nullptr;
    };
    inputUntil([] { click(232, 285); }, [&] { return plugin->events.size() >= 4; }); // folder D
    EXPECT_TRUE(closedInside);
    EXPECT_EQ(plugin->events, (Events{"begin 3", "edit 3=0", "edit 3=1", "end 3"}));

    // A new view opens a working editor.
    plugin->onUIChange = nullptr;
    plugin->events.clear();
    open();
    inputUntil([] { click(70, 245); }, [&] { return plugin->events.size() >= 4; });
    EXPECT_EQ(plugin->events, (Events{"begin 13", "edit 13=1", "edit 13=0", "end 13"}));
}
