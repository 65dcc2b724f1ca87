// The editor through its VST3 view in a real window under Wine: the corner resizer dragged with the
// real mouse (the host's frame asked for each size), reopening at the last scale, and the host closing
// the editor while a button's handler runs a modal loop.
#include "editor/EditorLayout.h"
#include "editor_wine_desktop.h"
#include "framework/EditorView.h"
#include "framework/IPlugVST3.h"
#include "framework/graphics/GraphicsPlugView.h"
#include "framework/graphics/IGraphicsWin.h"
#include "plugin/TessivarConfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace editor_desktop;
using namespace vst3;

namespace {

using Sizes = std::vector<std::pair<int, int>>;

class RecordingFrame final : public IPlugFrame {
  public:
    Sizes requests;
    tresult PLUGIN_API queryInterface(const TUID, void** obj) override {
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
    tresult PLUGIN_API resizeView(IPlugView* view, ViewRect* size) override {
        requests.emplace_back(size->getWidth(), size->getHeight());
        return view->onSize(size);
    }
};

// Records what reaches the host's component handler and runs a test's command in the editor-side hook.
struct ProbePlugin final : IPlugVST3 {
    ProbePlugin() : IPlugVST3(InstanceInfo{}, makeTessivarConfig()) {
        mMakeGraphicsFunc = [this] { return createEditorGraphics(*this); };
        mLayoutFunc = layoutEditor;
    }
    void OnParamChangeUI(int paramIdx, EParamSource source) override {
        if (source == kUI && onUIChange) onUIChange(paramIdx);
    }
    void InformHostOfParamChange(int paramIdx, double value) override {
        events.push_back("edit " + std::to_string(paramIdx) + "=" + std::to_string(static_cast<int>(value)));
    }
    void BeginInformHostOfParamChange(int paramIdx) override {
        events.push_back("begin " + std::to_string(paramIdx));
    }
    void EndInformHostOfParamChange(int paramIdx) override {
        events.push_back("end " + std::to_string(paramIdx));
    }

    std::function<void(int)> onUIChange;
    std::vector<std::string> events;
};

struct EditorView : ::testing::Test {
    HostWindow host;
    ProbePlugin* plugin = new ProbePlugin;
    IPlugView* view = createEditorView(*plugin);
    RecordingFrame frame;

    EditorView() {
        view->setFrame(&frame);
        EXPECT_EQ(view->attached(host.hwnd(), kPlatformTypeHWND), kResultOk);
        pumpFor(150);
    }
    ~EditorView() override {
        if (view) {
            view->removed();
            view->release();
        }
        plugin->release();
    }
    IGraphics* ui() const { return static_cast<GraphicsPlugView*>(view)->GetGraphics(); }
    HWND editorWindow() const { return static_cast<HWND>(static_cast<IGraphicsWin*>(ui())->GetWindow()); }
};

} // namespace

TEST_F(EditorView, ResizerDraggedWithTheMouseStopsAtHalfAndDoubleScale) {
    ASSERT_NE(ui(), nullptr);
    whilePumping([] {
        moveTo(1014, 374);
        leftDown();
        moveTo(2150, 950);
    });
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 2.f);
    ASSERT_FALSE(frame.requests.empty());
    EXPECT_EQ(frame.requests.back(), std::make_pair(2048, 768));
    EXPECT_EQ(clientSize(editorWindow()).cx, 2048);
    EXPECT_EQ(clientSize(editorWindow()).cy, 768);

    whilePumping([] {
        moveTo(10, 10);
        leftUp();
    });
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 0.5f);
    EXPECT_EQ(frame.requests.back(), std::make_pair(512, 192));
    EXPECT_EQ(clientSize(editorWindow()).cx, 512);

    // A double-click on the resizer (20 pixels square in the corner of the small window) resets it.
    whilePumping([] {
        click(505, 185);
        click(505, 185);
    });
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 1.f);
    EXPECT_EQ(frame.requests.back(), std::make_pair(1024, 384));
    EXPECT_EQ(clientSize(editorWindow()).cx, 1024);
    EXPECT_TRUE(plugin->events.empty());
}

TEST_F(EditorView, ReopensAtTheLastScaleWithTheSameControls) {
    whilePumping([] {
        moveTo(1014, 374);
        leftDown();
        moveTo(1521, 561);
        leftUp();
    });
    const float scale = ui()->GetDrawScale();
    EXPECT_NEAR(scale, 1.5f, 0.01f);
    const SIZE before = clientSize(editorWindow());

    ASSERT_EQ(view->removed(), kResultOk);
    pumpFor(50);
    ViewRect size{};
    view->getSize(&size);
    EXPECT_EQ(size.getWidth(), before.cx);
    ASSERT_EQ(view->attached(host.hwnd(), kPlatformTypeHWND), kResultOk);
    pumpFor(150);
    EXPECT_EQ(ui()->GetDrawScale(), scale);
    EXPECT_EQ(clientSize(editorWindow()).cx, before.cx);
    EXPECT_EQ(clientSize(editorWindow()).cy, before.cy);
    EXPECT_EQ(ui()->NControls(), 37);
    EXPECT_EQ(ui()->GetControlWithTag(1)->GetRECT(), IRECT(37, 250, 107, 320));

    // The same button is where the scale puts it.
    whilePumping([scale] { click(static_cast<int>(72 * scale), static_cast<int>(285 * scale)); });
    EXPECT_EQ(plugin->events, (std::vector<std::string>{"begin 1", "edit 1=0", "edit 1=1", "end 1"}));
}

TEST_F(EditorView, HostClosesTheEditorWhileAButtonHandlerRunsAModalLoop) {
    HWND editor = editorWindow();
    bool closedInside = false;
    plugin->onUIChange = [&](int paramIdx) {
        if (plugin->GetParam(paramIdx)->Value() == 0.0) return;
        // As a file dialog would: a message loop inside the release, during which the host closes and
        // releases the view.
        pumpFor(100);
        view->removed();
        view->release();
        view = nullptr;
        closedInside = !IsWindow(editor) && GetUI(*plugin) == nullptr;
        pumpFor(100);
    };
    whilePumping([] { click(232, 285); }); // folder D
    EXPECT_TRUE(closedInside);
    EXPECT_EQ(plugin->events, (std::vector<std::string>{"begin 3", "edit 3=0", "edit 3=1", "end 3"}));

    // A new view opens a working editor.
    plugin->onUIChange = nullptr;
    plugin->events.clear();
    view = createEditorView(*plugin);
    ASSERT_EQ(view->attached(host.hwnd(), kPlatformTypeHWND), kResultOk);
    pumpFor(150);
    whilePumping([] { click(70, 245); });
    EXPECT_EQ(plugin->events, (std::vector<std::string>{"begin 13", "edit 13=1", "edit 13=0", "end 13"}));
}
