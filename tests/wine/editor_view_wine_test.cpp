// The editor through its VST3 view in a real window under Wine: the corner resizer dragged with the
// real mouse (the host's frame asked for each size, a refusal changing nothing), reopening at the last
// scale, and the host closing the editor while a button's handler runs a modal loop or from inside any of
// its calls (edits, its menu, a size request, a drop).
#include "editor/EditorLayout.h"
#include "editor_recording_plugin.h"
#include "framework/graphics/IGraphicsWin.h"
#include "framework/vst3/GraphicsPlugView.h"
#include "support/editor_wine_desktop.h"
#include "support/file_drop_source.h"
#include "taking_overlay.h"
#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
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

    std::function<void()> dropTellsHost;

    EditorView() {
        plugin->mMakeGraphicsFunc = [p = plugin] { return createEditorGraphics(*p); };
        plugin->mLayoutFunc = [this](IGraphics* g) {
            layoutEditor(g);
            g->AttachOverlay(std::make_unique<TakingOverlay>([this] {
                if (dropTellsHost) dropTellsHost();
            }));
        };
        open();
    }
    void closeView() {
        if (!view) return;
        view->removed();
        view->release();
        view = nullptr;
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

TEST_F(EditorView, ARefusedResizeLeavesTheWindowAndTheScaleAsTheyWere) {
    frame.refuse = true;
    inputUntil(
        [] {
            moveTo(1014, 374);
            leftDown();
            moveTo(1521, 561);
            leftUp();
        },
        [&] { return !frame.requests.empty() && !ui()->GetCapturedControl(); });
    EXPECT_FLOAT_EQ(ui()->GetDrawScale(), 1.f);
    EXPECT_FLOAT_EQ(plugin->mEditorScale, 1.f);
    EXPECT_EQ(clientSize(editorWindow()).cx, 1024);
    EXPECT_EQ(clientSize(editorWindow()).cy, 384);
}

TEST_F(EditorView, TheHostClosesTheEditorFromInsideItsCalls) {
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "tessivar-closing-drop.wav";
    std::ofstream(file) << "x";
    const struct {
        const char* what;
        const char* closeAtEvent; // null: in the frame's size request, or in the drop
        std::function<void(EditorView&)> act;
    } cases[] = {
        {"begin of an edit", "begin 1", [](EditorView&) { click(72, 285); }},
        {"end of an edit", "end 1", [](EditorView&) { click(72, 285); }},
        {"context menu", "menu 1", [](EditorView&) { rightClick(72, 285); }},
        {"size request", nullptr,
         [](EditorView& t) {
             t.frame.whileAsked = [&t] { t.closeView(); };
             moveTo(1014, 374);
             leftDown();
             moveTo(1300, 500);
             leftUp();
         }},
        {"drop", nullptr,
         [&file](EditorView& t) {
             t.dropTellsHost = [&t] { t.closeView(); };
             IDataObject* data = new file_drop_source::FileDataObject({file.wstring(), file.wstring()});
             file_drop_source::dragAndDrop(t.editorWindow(), data, {100, 150});
             data->Release();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!view) open();
        plugin->events.clear();
        frame.whileAsked = nullptr;
        dropTellsHost = nullptr;
        const HWND editor = editorWindow();
        const std::string closeAt = c.closeAtEvent ? c.closeAtEvent : "";
        plugin->onEvent = [&](const std::string& event) {
            if (event == closeAt) closeView();
        };
        c.act(*this);
        EXPECT_TRUE(pumpUntil([&] { return view == nullptr; }));
        plugin->onEvent = nullptr;
        EXPECT_FALSE(IsWindow(editor));
        EXPECT_EQ(GetUI(*plugin), nullptr);
        // Whatever input was still under way lands on the host's window; the next case opens anew.
        ASSERT_TRUE(inputAndSentinel(host, [] {}));
    }
    std::filesystem::remove(file);
    open();
    plugin->events.clear();
    inputUntil([] { click(70, 245); }, [&] { return plugin->events.size() >= 4; });
    EXPECT_EQ(plugin->events, (Events{"begin 13", "edit 13=1", "edit 13=0", "end 13"}));
}

namespace {

constexpr char kScaledChild[] = "TESSIVAR_SCALED_SCREEN_CHILD";

// What the child saw: the sizes asked of the host's frame, the editor's window and its screen scale, on
// opening and after the host gave a scale of its own (and the system said the scale changed).
struct ScaledOpening {
    Sizes opened, afterHostScale;
    SIZE window{};
    float scale = 0.f, scaleAfter = 0.f;
};

// Opens the editor in a process that is aware of each monitor's scale, as modern hosts are, without a
// content scale from the host.
ScaledOpening openAwareOfScale() {
    using SetAwareness = BOOL(WINAPI*)(HANDLE);
    const auto setAwareness = reinterpret_cast<SetAwareness>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetProcessDpiAwarenessContext")));
    if (setAwareness) setAwareness(reinterpret_cast<HANDLE>(-4)); // per monitor, version 2
    HostWindow host;
    RecordingVST3Plugin* plugin = new RecordingVST3Plugin;
    plugin->mMakeGraphicsFunc = [plugin] { return createEditorGraphics(*plugin); };
    plugin->mLayoutFunc = layoutEditor;
    RecordingFrame frame;
    auto* view = static_cast<GraphicsPlugView*>(createEditorView(*plugin));
    view->setFrame(&frame);
    ScaledOpening seen;
    if (view->attached(host.hwnd(), kPlatformTypeHWND) == kResultOk) {
        auto* win = static_cast<IGraphicsWin*>(view->GetGraphics());
        pumpUntil([&] { return win->BlitCount() > 0; });
        seen.opened = frame.requests;
        seen.window = clientSize(static_cast<HWND>(win->GetWindow()));
        seen.scale = win->GetScreenScale();
        frame.requests.clear();
        view->setContentScaleFactor(1.f);
        SendMessageW(static_cast<HWND>(win->GetWindow()), 0x02E3 /* WM_DPICHANGED_AFTERPARENT */, 0, 0);
        seen.afterHostScale = frame.requests;
        seen.scaleAfter = win->GetScreenScale();
        view->removed();
    }
    view->release();
    plugin->release();
    return seen;
}

std::string describe(const Sizes& sizes) {
    std::string text;
    for (const auto& [w, h] : sizes)
        text += " " + std::to_string(w) + "x" + std::to_string(h);
    return text;
}

} // namespace

// The screen's scale comes from the system (Wine's: the prefix's dots per inch, set here to 144 for a
// child process of this program).
TEST(EditorScreenScale, TakesTheMonitorsScaleWhereTheHostGivesNone) {
    if (std::getenv(kScaledChild)) {
        const ScaledOpening seen = openAwareOfScale();
        std::printf("opened%s, window %ldx%ld, scale %.2f; host's scale%s, scale %.2f\n",
                    describe(seen.opened).c_str(), seen.window.cx, seen.window.cy, seen.scale,
                    describe(seen.afterHostScale).c_str(), seen.scaleAfter);
        return;
    }
    HKEY desktop = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &desktop, nullptr),
              ERROR_SUCCESS);
    DWORD before = 0, size = sizeof before;
    const bool had = RegQueryValueExW(desktop, L"LogPixels", nullptr, nullptr,
                                      reinterpret_cast<BYTE*>(&before), &size) == ERROR_SUCCESS;
    const DWORD dpi = 144;
    RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
    SetEnvironmentVariableA(kScaledChild, "1");
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const host::testing::ChildResult child = host::testing::runChildProcess(
        self, {"--gtest_filter=EditorScreenScale.TakesTheMonitorsScaleWhereTheHostGivesNone"});
    SetEnvironmentVariableA(kScaledChild, nullptr);
    if (had)
        RegSetValueExW(desktop, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&before),
                       sizeof before);
    else
        RegDeleteValueW(desktop, L"LogPixels");
    RegCloseKey(desktop);

    ASSERT_EQ(child.exitCode, 0) << child.output;
    // Asked for 1.5 times the size at once, shown so; the host's scale of 1 then wins over the system's.
    EXPECT_NE(child.output.find(
                  "opened 1536x576, window 1536x576, scale 1.50; host's scale 1024x384, scale 1.00\n"),
              std::string::npos)
        << child.output;
}
