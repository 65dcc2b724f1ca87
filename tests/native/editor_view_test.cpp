// The editor's VST3 view over a headless context: platform type, size, the host's frame asked for the
// resizer's sizes, content scale, repeated attach and remove, and the references it holds.
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/IControl.h"
#include "framework/graphics/ICornerResizerControl.h"
#include "framework/graphics/IGraphicsHeadless.h"
#include "framework/vst3/GraphicsPlugView.h"
#include "taking_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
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

namespace {

// A headless editor whose system reports a screen scale of the test's choosing (0: it does not say).
class ScreenScaleHeadless final : public IGraphicsHeadless {
  public:
    ScreenScaleHeadless(::IPluginBase& plugin, const float& system)
        : IGraphicsHeadless(plugin, 1024, 384, 60, 1.f, ""), mSystem(system) {}
    float SystemScreenScale() override { return mSystem; }

  private:
    const float& mSystem;
};

struct ScreenScaleView : ViewFixture {
    float system = 0.f;
    ScreenScaleView() {
        plugin->mMakeGraphicsFunc = [this] { return new ScreenScaleHeadless(*plugin, system); };
    }
};

using Sizes = std::vector<std::pair<int, int>>;

} // namespace

TEST_F(ViewFixture, ARefusedResizeLeavesSizeAndScaleAsTheyWere) {
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    IGraphics* ui = view->GetGraphics();
    frame.refuse = true;
    ui->OnMouseDown(1014, 374, kLeft);
    ui->OnMouseDrag(1521, 561, 0, 0, kLeft);
    ui->OnMouseUp(1521, 561, kLeft);
    EXPECT_EQ(frame.requests, (Sizes{{1536, 576}}));
    // While the host answers, the view reports the size it asked for, as hosts size their window by it.
    EXPECT_EQ(frame.reportedWhileAsked, (Sizes{{1536, 576}}));
    EXPECT_FLOAT_EQ(ui->GetDrawScale(), 1.f);
    EXPECT_EQ(ui->GetSurface().width, 1024);
    EXPECT_EQ(size(), std::make_pair(1024, 384));
    EXPECT_FLOAT_EQ(plugin->mEditorScale, 1.f);
    EXPECT_EQ(ui->GetCornerResizer()->GetRECT(), IRECT(1004, 364, 1024, 384));

    // The host's own scale, refused as a size, changes nothing either until the next opening.
    EXPECT_EQ(view->setContentScaleFactor(2.f), kResultOk);
    EXPECT_EQ(frame.requests.back(), std::make_pair(2048, 768));
    EXPECT_FLOAT_EQ(ui->GetScreenScale(), 1.f);
    EXPECT_EQ(ui->GetSurface().width, 1024);
    view->removed();
    EXPECT_EQ(size(), std::make_pair(2048, 768));
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    EXPECT_FLOAT_EQ(view->GetGraphics()->GetScreenScale(), 2.f);

    // Granted, the same drag takes.
    frame.refuse = false;
    ui = view->GetGraphics();
    ui->OnMouseDown(1014, 374, kLeft);
    ui->OnMouseDrag(1521, 561, 0, 0, kLeft);
    ui->OnMouseUp(1521, 561, kLeft);
    EXPECT_EQ(frame.requests.back(), std::make_pair(3072, 1152));
    EXPECT_FLOAT_EQ(ui->GetDrawScale(), 1.5f);
    EXPECT_FLOAT_EQ(plugin->mEditorScale, 1.5f);
    EXPECT_EQ(size(), std::make_pair(3072, 1152));

    // Without a frame nothing can be asked: the size stays.
    view->setFrame(nullptr);
    ui->OnMouseDblClick(1020, 380, kLeft);
    EXPECT_FLOAT_EQ(ui->GetDrawScale(), 1.5f);
}

TEST_F(ScreenScaleView, TheSystemsScaleWhereTheHostGivesNoneAndTheHostsWins) {
    const struct {
        const char* what;
        float system;
        float host; // 0: none given
        bool refuse;
        Sizes requests;
        float screenScale;
    } cases[] = {
        {"the system's", 1.5f, 0.f, false, {{1536, 576}}, 1.5f},
        {"the system's, refused", 1.5f, 0.f, true, {{1536, 576}}, 1.f},
        {"the system does not say", 0.f, 0.f, false, {}, 1.f},
        {"the host's wins", 1.5f, 1.f, false, {}, 1.f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        view->release();
        view = new GraphicsPlugView(*plugin);
        view->setFrame(&frame);
        frame.requests.clear();
        frame.refuse = c.refuse;
        system = c.system;
        if (c.host > 0.f) view->setContentScaleFactor(c.host);
        ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
        EXPECT_EQ(frame.requests, c.requests);
        EXPECT_FLOAT_EQ(view->GetGraphics()->GetScreenScale(), c.screenScale);
        view->removed();
        // The next opening's size, asked before it opens.
        EXPECT_EQ(size(), std::make_pair(static_cast<int>(1024 * c.screenScale),
                                         static_cast<int>(384 * c.screenScale)));
    }

    // Followed while open (the window moved to another screen) until the host gives a scale.
    frame.refuse = false;
    view->release();
    view = new GraphicsPlugView(*plugin);
    view->setFrame(&frame);
    system = 1.f;
    ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
    IGraphics* ui = view->GetGraphics();
    system = 2.f;
    ui->FollowSystemScreenScale();
    EXPECT_FLOAT_EQ(ui->GetScreenScale(), 2.f);
    EXPECT_EQ(ui->GetSurface().width, 2048);
    EXPECT_EQ(view->setContentScaleFactor(1.25f), kResultOk);
    system = 3.f;
    ui->FollowSystemScreenScale();
    EXPECT_FLOAT_EQ(ui->GetScreenScale(), 1.25f);
    EXPECT_EQ(frame.requests, (Sizes{{2048, 768}, {1280, 480}}));
}

namespace {

// The host closes the editor and lets go of the view inside one of its calls, and the editor goes on
// with whatever it was doing: under AddressSanitizer nothing may touch what was freed.
struct ClosingHost : ViewFixture {
    std::function<void()> dropTellsHost;
    ClosingHost() {
        plugin->mLayoutFunc = [this](IGraphics* g) {
            layoutEditor(g);
            g->AttachOverlay(std::make_unique<TakingOverlay>([this] {
                if (dropTellsHost) dropTellsHost();
            }));
        };
    }
    void closeView() {
        if (!view) return;
        view->removed();
        view->release();
        view = nullptr;
    }
};

} // namespace

TEST_F(ClosingHost, ClosesTheEditorFromInsideAnyCallbackWithNothingUsedAfterItIsFreed) {
    const std::vector<WideString> files = {u"a.wav", u"b.wav", u"c.wav"};
    const struct {
        const char* what;
        const char* closeAtEvent; // or null: in the frame's resize request, or in a drop
        std::function<void(ClosingHost&, IGraphics*)> act;
    } cases[] = {
        {"begin of an edit", "begin 1",
         [](ClosingHost& t, IGraphics* ui) {
             ui->OnMouseDown(72, 285, kLeft);
             if (t.view) ui->OnMouseUp(72, 285, kLeft);
         }},
        {"perform on the press", "edit 13=1",
         [](ClosingHost&, IGraphics* ui) { ui->OnMouseDown(70, 245, kLeft); }},
        {"perform on the release", "edit 1=1",
         [](ClosingHost& t, IGraphics* ui) {
             ui->OnMouseDown(72, 285, kLeft);
             if (t.view) ui->OnMouseUp(72, 285, kLeft);
         }},
        {"end of an edit", "end 1",
         [](ClosingHost& t, IGraphics* ui) {
             ui->OnMouseDown(72, 285, kLeft);
             if (t.view) ui->OnMouseUp(72, 285, kLeft);
         }},
        {"double-click", "begin 13",
         [](ClosingHost&, IGraphics* ui) { ui->OnMouseDblClick(70, 245, kLeft); }},
        {"context menu", "menu 1",
         [](ClosingHost&, IGraphics* ui) {
             ui->OnMouseDown(72, 285, IMouseMod{false, true});
         }},
        {"resize request from the resizer", nullptr,
         [](ClosingHost& t, IGraphics* ui) {
             t.frame.whileAsked = [&t] { t.closeView(); };
             ui->OnMouseDown(1014, 374, kLeft);
             ui->OnMouseDrag(1521, 561, 0, 0, kLeft);
         }},
        {"resize request for the host's scale", nullptr,
         [](ClosingHost& t, IGraphics*) {
             t.frame.whileAsked = [&t] { t.closeView(); };
             t.view->addRef();
             GraphicsPlugView* view = t.view;
             view->setContentScaleFactor(2.f);
             view->release();
         }},
        {"drop", nullptr,
         [&files](ClosingHost& t, IGraphics* ui) {
             t.dropTellsHost = [&t] { t.closeView(); };
             ui->OnDrop(100, 150, files);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        plugin->events.clear();
        frame.whileAsked = nullptr;
        dropTellsHost = nullptr;
        if (!view) {
            view = new GraphicsPlugView(*plugin);
            view->setFrame(&frame);
        }
        ASSERT_EQ(view->attached(&parent, GraphicsPlugView::kPlatformType), kResultOk);
        const std::string closeAt = c.closeAtEvent ? c.closeAtEvent : "";
        plugin->onEvent = [&](const std::string& event) {
            if (event == closeAt) closeView();
        };
        c.act(*this, view->GetGraphics());
        plugin->onEvent = nullptr;
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(GetUI(*plugin), nullptr);
        // A gesture that was begun is ended for the host.
        const auto count = [&](const std::string& prefix) {
            return std::count_if(plugin->events.begin(), plugin->events.end(),
                                 [&](const std::string& e) { return e.rfind(prefix, 0) == 0; });
        };
        EXPECT_EQ(count("begin"), count("end"));
    }
    // The scale stays as it was: the resizes were never granted.
    EXPECT_FLOAT_EQ(plugin->mEditorScale, 1.f);
}
