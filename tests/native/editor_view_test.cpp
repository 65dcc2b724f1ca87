// The editor's VST3 view over a headless context: platform type, size, the host's frame asked for the
// resizer's sizes, content scale, repeated attach and remove, and the references it holds.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/GraphicsPlugView.h"
#include "framework/graphics/IControl.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vst3;

namespace {

constexpr IMouseMod kLeft{true};

struct ViewFixture : ::testing::Test {
    RecordingVST3Plugin* plugin = new RecordingVST3Plugin;
    GraphicsPlugView* view = nullptr;
    RecordingFrame frame;
    int parent = 0; // stands in for the host's window

    ViewFixture() {
        plugin->mMakeGraphicsFunc = [p = plugin] { return createEditorGraphics(*p); };
        plugin->mLayoutFunc = layoutEditor;
        view = new GraphicsPlugView(*plugin);
        view->setFrame(&frame);
    }
    ~ViewFixture() override {
        if (view) view->release();
        if (plugin) plugin->release();
    }
    std::pair<int, int> size() {
        ViewRect rect{};
        EXPECT_EQ(view->getSize(&rect), kResultOk);
        return {rect.getWidth(), rect.getHeight()};
    }
};

} // namespace

TEST_F(ViewFixture, AttachesToHwndOnlyAtTheEditorSize) {
    // Natively the view takes Linux's kind of window; the rest is the same.
    EXPECT_EQ(view->isPlatformTypeSupported(GraphicsPlugView::kPlatformType), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported("HWND"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported("NSView"), kResultFalse);
    EXPECT_EQ(view->isPlatformTypeSupported(nullptr), kResultFalse);
    EXPECT_EQ(view->canResize(), kResultFalse);
    EXPECT_EQ(size(), std::make_pair(1024, 384));
    ViewRect wish{10, 10, 500, 2000};
    EXPECT_EQ(view->checkSizeConstraint(&wish), kResultOk);
    EXPECT_EQ(wish.getWidth(), 1024);
    EXPECT_EQ(wish.getHeight(), 384);

    EXPECT_NE(view->attached(&parent, "HWND"), kResultOk);
    EXPECT_NE(view->attached(nullptr, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_EQ(GetUI(*plugin), nullptr);
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_EQ(GetUI(*plugin), view->GetGraphics());
    EXPECT_EQ(view->GetGraphics()->NControls(), 37);
    EXPECT_NE(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(GetUI(*plugin), nullptr);
    EXPECT_NE(view->removed(), kResultOk);
    EXPECT_TRUE(frame.requests.empty());
}

TEST_F(ViewFixture, ResizerAsksTheHostFrameAndTheScaleSurvivesReopening) {
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    IGraphics* ui = view->GetGraphics();
    ui->OnMouseDown(1014, 374, kLeft);
    ui->OnMouseDrag(9000, 9000, 0, 0, kLeft);
    ui->OnMouseDrag(1, 1, 0, 0, kLeft);
    ui->OnMouseDrag(1014 * 3, 374 * 3, 0, 0,
                    kLeft); // at scale 0.5: 1.5 times the press point's window pixels
    ui->OnMouseUp(1014 * 3, 374 * 3, kLeft);
    EXPECT_EQ(frame.requests, (std::vector<std::pair<int, int>>{{2048, 768}, {512, 192}, {1536, 576}}));
    EXPECT_EQ(size(), std::make_pair(1536, 576));

    // Closed and opened again, by the same view and by a new one.
    view->removed();
    EXPECT_EQ(size(), std::make_pair(1536, 576));
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_FLOAT_EQ(view->GetGraphics()->GetDrawScale(), 1.5f);
    view->removed();
    view->release();
    view = new GraphicsPlugView(*plugin);
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_FLOAT_EQ(view->GetGraphics()->GetDrawScale(), 1.5f);
    EXPECT_EQ(view->GetGraphics()->GetControlWithTag(1)->GetRECT(), IRECT(37, 250, 107, 320));
    EXPECT_EQ(frame.requests.size(), 3u);
}

TEST_F(ViewFixture, ContentScaleIsTheScreenScale) {
    EXPECT_EQ(view->setContentScaleFactor(2.f), kResultOk);
    EXPECT_EQ(size(), std::make_pair(2048, 768));
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_FLOAT_EQ(view->GetGraphics()->GetScreenScale(), 2.f);
    EXPECT_FLOAT_EQ(view->GetGraphics()->GetDrawScale(), 1.f);
    EXPECT_TRUE(frame.requests.empty());
    EXPECT_EQ(view->setContentScaleFactor(1.25f), kResultOk);
    EXPECT_EQ(frame.requests, (std::vector<std::pair<int, int>>{{1280, 480}}));
    EXPECT_EQ(view->setContentScaleFactor(0.f), kInvalidArgument);
    EXPECT_EQ(view->GetGraphics()->GetControlWithTag(36)->GetRECT(), IRECT(935, 310, 967, 342));
}

TEST_F(ViewFixture, ThePluginOutlivesAnEditorWhoseCloseWasDeferred) {
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    // Ours, the view's and the open editor's.
    EXPECT_EQ(plugin->addRef(), 4u);
    plugin->release();

    // Inside the folder button's release the host removes the view and lets go of everything.
    bool destroyed = false;
    plugin->destroyed = &destroyed;
    plugin->onUIChange = [&](int paramIdx) {
        if (plugin->GetParam(paramIdx)->Value() == 0.0) return;
        view->removed();
        view->release();
        view = nullptr;
        plugin->release();
        EXPECT_FALSE(destroyed);
    };
    IGraphics* ui = GetUI(*plugin);
    ui->OnMouseDown(72, 285, kLeft);
    ui->OnMouseUp(72, 285, kLeft); // ends the edit, then frees the editor and with it the plug-in
    EXPECT_TRUE(destroyed);
    plugin = nullptr;
}
