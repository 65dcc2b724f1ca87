// The editor's buttons end to end: the real module loaded by our host, its editor attached to a window
// of ours, real mouse input (SendInput) and a second thread playing the user at the file-open dialog. A
// click on a panel plays its slot, and a step is heard as the switch above the panels says.
// The dialog is modal inside the folder button's release, so this thread (the host's UI thread, COM
// initialised as a host does) only dispatches messages while the user's hands work on the other one.
#include "BlockProcessor.h"
#include "PluginInstance.h"
#include "StateBuilder.h"
#include "module_tests.h"
#include "platform/WideString.h"
#include "support/editor_wine_desktop.h"
#include "support/file_dialog_user.h"
#include "support/module_editor_test.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <objbase.h>
#include <optional>
#include <string>
#include <thread>
#include <tlhelp32.h>
#include <vector>

using namespace editor_desktop;
using namespace file_dialog_user;
using namespace moduletests;

namespace {

constexpr int kSlot = ModuleEditorTest::kSlot;
constexpr int kRenderFrames = 3 * ModuleEditorTest::kBlock; // the whole sample and silence after it
constexpr int kFolderParam = 1 + kSlot, kPreviousParam = 13 + kSlot, kNextParam = 25 + kSlot;

// Slot 3's buttons at draw scale 1: the folder button's rectangle, and the arrows' centres; the centres of
// slot 3's and slot 0's panels; the switch of the user's setting for the arrows.
constexpr RECT kFolderButton{277, 250, 347, 320};
constexpr POINT kFolderCentre{312, 285}, kPreviousCentre{311, 246}, kNextCentre{311, 326};
constexpr POINT kPanelCentre{312, 155}, kEmptyPanelCentre{72, 155}, kSwitch{45, 70};

// The editor's frame timer runs at 60 Hz: this many ticks are half a second.
constexpr int kHalfASecondOfFrames = 30;

std::string describe(const RecordedEdit& edit) {
    const std::string id = std::to_string(edit.id);
    switch (edit.kind) {
    case RecordedEdit::Begin:
        return "begin " + id;
    case RecordedEdit::Perform:
        return "edit " + id + "=" +
               (edit.value == 0.0   ? "0"
                : edit.value == 1.0 ? "1"
                                    : std::to_string(edit.value));
    case RecordedEdit::End:
        return "end " + id;
    case RecordedEdit::Restart:
        return "restart";
    }
    return "?";
}

using Edits = std::vector<std::string>;

// The ids of the processes whose program is `name`.
std::vector<DWORD> processesNamed(const wchar_t* name) {
    std::vector<DWORD> ids;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return ids;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (_wcsicmp(entry.szExeFile, name) == 0) ids.push_back(entry.th32ProcessID);
    CloseHandle(snapshot);
    return ids;
}

class PluginButtons : public ModuleEditorTest {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ModuleEditorTest::SetUp());
        restingFolderButton_ = folderButtonPixels();
    }

    Edits edits() const {
        Edits described;
        for (const RecordedEdit& edit : instance_->componentHandler().edits())
            described.push_back(describe(edit));
        return described;
    }

    // Bus 3 after a note-on for 39 at frame 0, interleaved left and right, over kRenderFrames frames.
    std::vector<double> playSlot() {
        EXPECT_TRUE(host::testing::waitForLoads(*instance_)); // files load in the background
        Event note = host::makeNoteOn(0, 0, 36 + kSlot, 1.0f);
        block_->events().addEvent(note);
        std::vector<double> heard;
        for (int start = 0; start < kRenderFrames; start += kBlock) {
            EXPECT_EQ(block_->process(kBlock), kResultOk);
            for (int f = 0; f < kBlock; ++f)
                for (int c = 0; c < 2; ++c)
                    heard.push_back(block_->output(kSlot, c, f));
        }
        return heard;
    }

    // What playSlot hears of a sample, bit for bit; silence without one.
    static std::vector<double> expectedSound(const TestSample* sample) {
        std::vector<double> sound;
        for (int f = 0; f < kRenderFrames; ++f)
            for (int c = 0; c < 2; ++c)
                sound.push_back(sample && f < sample->frames() ? sample->at(f, c) : 0.0);
        return sound;
    }

    // The folder button of slot 3 as the window shows it (callable on any thread).
    std::vector<uint32_t> folderButtonPixels() const {
        const PixelImage shown = readBack(editor_);
        std::vector<uint32_t> region;
        if (shown.width < kFolderButton.right || shown.height < kFolderButton.bottom) return region;
        for (int y = kFolderButton.top; y < kFolderButton.bottom; ++y)
            for (int x = kFolderButton.left; x < kFolderButton.right; ++x)
                region.push_back(shown.Row(y)[x]);
        return region;
    }

    // Sends `input` and dispatches messages until the host has `newEdits` more edits from the editor; no
    // dialog may open meanwhile.
    bool userActs(const std::function<void()>& input, size_t newEdits) {
        const StrayDialogGuard dialogs;
        const size_t before = edits().size();
        const bool handled = inputUntil(input, [&] { return edits().size() >= before + newEdits; });
        EXPECT_EQ(dialogs.count(), 0) << "a dialog opened";
        return handled;
    }

    // What the user saw and did at the dialog of one folder-button click.
    struct DialogVisit {
        bool openedBeforeRelease = false;
        bool opened = false;
        std::vector<std::wstring> items;
        bool buttonShownPressed = false;
        bool closed = false;
    };

    // A left click on slot 3's folder button; once the dialog is up, `meanwhile` runs on the user's
    // thread and the dialog is answered with `name` (none: Cancel).
    DialogVisit clickFolderButton(const std::optional<std::wstring>& name,
                                  const std::function<void()>& meanwhile = nullptr) {
        DialogVisit visit;
        const size_t before = edits().size();
        const auto user = [&] {
            HWND dialog = nullptr;
            while (waitUntil([&] { return (dialog = findOwnDialog()) != nullptr; })) {
                // The button reports 1 on its release, before its dialog opens.
                if (edits().size() >= before + 3) break;
                visit.openedBeforeRelease = true;
                answer(dialog, std::nullopt);
            }
            if (!dialog) return;
            // Away from the editor, whose pixels are read meanwhile.
            SetWindowPos(dialog, nullptr, 1150, 420, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            visit.opened = true;
            visit.items = dialogItems(dialog);
            visit.buttonShownPressed =
                waitUntil([&] { return folderButtonPixels() != restingFolderButton_; });
            if (meanwhile) meanwhile();
            visit.closed = answer(dialog, name);
        };
        const auto input = [&] {
            moveTo(kFolderCentre.x, kFolderCentre.y);
            leftDown();
            // Handled once it has reached the host (and checked between messages: its handler returned).
            pumpUntil([&] { return edits().size() >= before + 2; });
            leftUp();
        };
        // The gesture ends once the dialog has closed: begin, 0, 1, back to 0, end.
        whileUserActs(user, input, [&] { return edits().size() >= before + 5; });
        return visit;
    }

    static void expectOpenedInTheKit(const DialogVisit& visit) {
        EXPECT_FALSE(visit.openedBeforeRelease);
        ASSERT_TRUE(visit.opened) << "no dialog within " << kPatience.count() << " s of the release";
        EXPECT_TRUE(listsFile(visit.items, L"a.wav") && listsFile(visit.items, L"b.wav") &&
                    listsFile(visit.items, L"c.wav"))
            << "the dialog did not open in slot 3's folder";
        EXPECT_TRUE(visit.closed);
    }

    // Bus 3 of the next block, interleaved left and right; no note is sent.
    std::vector<double> nextBlock() {
        std::vector<double> heard;
        EXPECT_EQ(block_->process(kBlock), kResultOk);
        for (int f = 0; f < kBlock; ++f)
            for (int c = 0; c < 2; ++c)
                heard.push_back(block_->output(kSlot, c, f));
        return heard;
    }
    // What nextBlock hears when `sample` starts at its first frame; silence without one.
    static std::vector<double> firstBlockOf(const TestSample* sample) {
        std::vector<double> sound = expectedSound(sample);
        sound.resize(2 * kBlock);
        return sound;
    }

    std::vector<uint32_t> restingFolderButton_;
};

// The user's settings folder is `folder` (%APPDATA%) for as long as this lives.
class SettingsFolder {
  public:
    explicit SettingsFolder(const std::string& folder) {
        wchar_t old[4096];
        const DWORD length = GetEnvironmentVariableW(L"APPDATA", old, 4096);
        if (length > 0 && length < 4096) old_ = std::wstring(old, length);
        const WideString wide = platform::fromUtf8(folder);
        SetEnvironmentVariableW(L"APPDATA", std::wstring(wide.begin(), wide.end()).c_str());
        file_ = folder + "\\Tessivar\\settings.ini";
    }
    ~SettingsFolder() { SetEnvironmentVariableW(L"APPDATA", old_ ? old_->c_str() : nullptr); }
    std::string contents() const {
        std::ifstream in(std::filesystem::u8path(file_), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    std::optional<std::wstring> old_;
    std::string file_;
};

} // namespace

TEST_F(PluginButtons, FolderButtonOpensTheDialogOnReleaseAndLoadsThePick) {
    ASSERT_EQ(playSlot(), expectedSound(&samples_[1]));

    const DialogVisit visit = clickFolderButton(L"c.wav");
    expectOpenedInTheKit(visit);
    EXPECT_TRUE(visit.buttonShownPressed);
    EXPECT_EQ(slotPath(), kitFile(2));
    // Back to 0 for the host (inside the gesture) and for the editor.
    EXPECT_EQ(instance_->controller()->getParamNormalized(kFolderParam), 0.0);
    EXPECT_EQ(edits(), (Edits{"begin 4", "edit 4=0", "edit 4=1", "edit 4=0", "end 4"}));
    EXPECT_TRUE(pumpUntil([&] { return folderButtonPixels() == restingFolderButton_; }));
    EXPECT_EQ(playSlot(), expectedSound(&samples_[2]));
}

TEST_F(PluginButtons, CancelReloadsTheCurrentFileAsItIsOnDiskNow) {
    const TestSample rewritten = host::testing::makeTestSample(7, kSampleFrames / 2);
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        const TestSample* heard;
    } cases[] = {
        {"rewritten", [&] { EXPECT_TRUE(host::testing::writeTestSample(kitFile(1), rewritten)); },
         &rewritten},
        {"deleted", [&] { EXPECT_TRUE(std::filesystem::remove(std::filesystem::u8path(kitFile(1)))); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t editsBefore = edits().size();
        const DialogVisit visit = clickFolderButton(std::nullopt, c.meanwhile);
        expectOpenedInTheKit(visit);
        EXPECT_EQ(slotPath(), kitFile(1));
        EXPECT_EQ(instance_->controller()->getParamNormalized(kFolderParam), 0.0);
        const Edits all = edits();
        EXPECT_EQ(Edits(all.begin() + static_cast<long>(editsBefore), all.end()),
                  (Edits{"begin 4", "edit 4=0", "edit 4=1", "edit 4=0", "end 4"}));
        EXPECT_TRUE(pumpUntil([&] { return folderButtonPixels() == restingFolderButton_; }));
        EXPECT_EQ(playSlot(), expectedSound(c.heard));
    }
}

TEST_F(PluginButtons, ArrowsStepOnThePressThroughTheFolderAndStopAtItsEnds) {
    // The step is found on a loader thread: the path is read once its load has ended.
    const auto steppedPath = [&] {
        EXPECT_TRUE(host::testing::waitForLoads(*instance_));
        return slotPath();
    };
    // Pressed and held: one step at once, none while held, none on the release.
    ASSERT_TRUE(userActs(
        [] {
            moveTo(kNextCentre.x, kNextCentre.y);
            leftDown();
        },
        2));
    EXPECT_EQ(steppedPath(), kitFile(2));
    ASSERT_TRUE(pumpFrames(host_, kHalfASecondOfFrames));
    EXPECT_EQ(steppedPath(), kitFile(2));
    ASSERT_TRUE(userActs([] { leftUp(); }, 2));
    EXPECT_EQ(steppedPath(), kitFile(2));
    EXPECT_EQ(edits(), (Edits{"begin 28", "edit 28=1", "edit 28=0", "end 28"}));
    EXPECT_EQ(instance_->controller()->getParamNormalized(kNextParam), 0.0);
    EXPECT_EQ(playSlot(), expectedSound(&samples_[2]));

    // Past the last file the path stays, and the file is read again.
    const TestSample rewritten = host::testing::makeTestSample(9, kSampleFrames);
    ASSERT_TRUE(host::testing::writeTestSample(kitFile(2), rewritten));
    ASSERT_TRUE(userActs([] { click(kNextCentre.x, kNextCentre.y); }, 4));
    EXPECT_EQ(steppedPath(), kitFile(2));
    EXPECT_EQ(playSlot(), expectedSound(&rewritten));

    // A double-click is two presses: c, b, a. Before the first file the path stays too.
    ASSERT_TRUE(userActs(
        [] {
            click(kPreviousCentre.x, kPreviousCentre.y);
            click(kPreviousCentre.x, kPreviousCentre.y);
        },
        8));
    EXPECT_EQ(steppedPath(), kitFile(0));
    EXPECT_EQ(instance_->controller()->getParamNormalized(kPreviousParam), 0.0);
    ASSERT_TRUE(userActs([] { click(kPreviousCentre.x, kPreviousCentre.y); }, 4));
    EXPECT_EQ(steppedPath(), kitFile(0));
    EXPECT_EQ(playSlot(), expectedSound(&samples_[0]));
}

TEST_F(PluginButtons, RightClicksAndHostChangesRunNoCommand) {
    const std::string before = slotPath();
    // Presses Cancel on any dialog that shows up, so that a wrongly opened one cannot block this thread.
    std::optional<StrayDialogGuard> dialogs;
    dialogs.emplace();

    // The pointer's arrival at the sentinel point after the clicks shows that they have been handled.
    EXPECT_TRUE(inputAndSentinel(host_, [] {
        for (const POINT& at : {kFolderCentre, kPreviousCentre, kNextCentre})
            rightClick(at.x, at.y);
    }));

    // The editor shows the host's value without acting on it.
    const auto shows = [&](double value) {
        return pumpUntil([&] { return (folderButtonPixels() == restingFolderButton_) == (value == 0.0); });
    };
    IEditController* controller = instance_->controller();
    for (const double value : {1.0, 0.0}) {
        for (ParamID id = 1; id <= 36; ++id)
            EXPECT_EQ(controller->setParamNormalized(id, value), kResultOk);
        EXPECT_TRUE(shows(value)) << value;
    }
    // Changes in process reach the editor on its frame timer, where a command would run.
    for (const double value : {1.0, 0.0}) {
        for (ParamID id = 1; id <= 36; ++id) {
            int32 index = 0;
            IParamValueQueue* queue = block_->parameterChanges().addParameterData(id, index);
            ASSERT_NE(queue, nullptr);
            queue->addPoint(0, value, index);
        }
        EXPECT_EQ(block_->process(kBlock), kResultOk);
        EXPECT_TRUE(shows(value)) << value;
    }
    const int opened = dialogs->count();
    dialogs.reset();

    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(edits().empty());
    EXPECT_EQ(slotPath(), before);
    EXPECT_EQ(playSlot(), expectedSound(&samples_[1]));
}

TEST_F(PluginButtons, HostClosesTheEditorWhileTheDialogIsOpen) {
    bool closedInside = false;
    const DialogVisit visit = clickFolderButton(L"a.wav", [&] {
        const HWND editor = editor_;
        EXPECT_TRUE(host_.runOnWindowThread([&] { closeView(); }));
        closedInside = !IsWindow(editor);
    });
    expectOpenedInTheKit(visit);
    EXPECT_TRUE(closedInside);
    EXPECT_EQ(slotPath(), kitFile(0));
    EXPECT_EQ(playSlot(), expectedSound(&samples_[0]));
    // The gesture is closed for the host, and the button's parameter is back at rest there too.
    EXPECT_EQ(edits(), (Edits{"begin 4", "edit 4=0", "edit 4=1", "edit 4=0", "end 4"}));
    EXPECT_EQ(instance_->controller()->getParamNormalized(kFolderParam), 0.0);

    // A new editor works, and its folder button rests.
    openView();
    EXPECT_TRUE(folderButtonPixels() == restingFolderButton_) << "the folder button is not at rest";
    ASSERT_TRUE(userActs([] { click(kNextCentre.x, kNextCentre.y); }, 4));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_)); // the step is found on a loader thread
    EXPECT_EQ(slotPath(), kitFile(1));
}

TEST_F(PluginButtons, AClickOnAPanelPlaysItsFileFromTheNextBlockAndNothingForTheHost) {
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(nextBlock(), firstBlockOf(nullptr));
    ASSERT_TRUE(inputAndSentinel(host_, [] { click(kPanelCentre.x, kPanelCentre.y); }));
    EXPECT_EQ(nextBlock(), firstBlockOf(&samples_[1])) << "bit for bit from the block's first frame";
    // An empty slot's panel: nothing sounds anywhere.
    ASSERT_TRUE(inputAndSentinel(host_, [] { click(kEmptyPanelCentre.x, kEmptyPanelCentre.y); }));
    EXPECT_EQ(block_->process(kBlock), kResultOk);
    for (int f = 0; f < kBlock; ++f)
        EXPECT_EQ(block_->output(0, 0, f), 0.0);
    // A click while processing is stopped sounds neither then nor when it starts again.
    ASSERT_EQ(instance_->processor()->setProcessing(false), kResultOk);
    ASSERT_TRUE(inputAndSentinel(host_, [] { click(kPanelCentre.x, kPanelCentre.y); }));
    ASSERT_EQ(instance_->processor()->setProcessing(true), kResultOk);
    EXPECT_EQ(nextBlock(), firstBlockOf(nullptr));
    EXPECT_TRUE(edits().empty());
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 0);
}

TEST_F(PluginButtons, AStepIsHeardOnceItIsInWhileTheSwitchIsOnAndTheSwitchIsTheUsersOwn) {
    host::testing::TemporaryFolder settings("tessivar-settings");
    const SettingsFolder folder(settings.path());
    closeView(); // a new editor reads the user's settings
    openView();
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(nextBlock(), firstBlockOf(nullptr));

    // On without a settings file: b.wav to c.wav, heard from the block that takes it over.
    ASSERT_TRUE(userActs([] { click(kNextCentre.x, kNextCentre.y); }, 4));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(nextBlock(), firstBlockOf(&samples_[2]));

    // Off: saved at once, and the arrows step silently.
    ASSERT_TRUE(inputAndSentinel(host_, [] { click(kSwitch.x, kSwitch.y); }));
    EXPECT_NE(folder.contents().find("hear-steps = off"), std::string::npos);
    ASSERT_TRUE(userActs([] { click(kPreviousCentre.x, kPreviousCentre.y); }, 4));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(slotPath(), kitFile(1));
    EXPECT_EQ(nextBlock(), firstBlockOf(nullptr));

    // Kept for the next editor; never in the project's state.
    closeView();
    openView();
    ASSERT_TRUE(userActs([] { click(kPreviousCentre.x, kPreviousCentre.y); }, 4));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(slotPath(), kitFile(0));
    EXPECT_EQ(nextBlock(), firstBlockOf(nullptr));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{kSlot, kitFile(0)}}));
}

// A right press on a panel offers the slot's own items in the host's menu of the editor, by what the slot
// holds; picked after the popup returned: Locate File… opens the file dialog, Show in Folder starts an
// Explorer of its own, and Clear Slot empties the slot (silent, saved empty, the host told), also with
// the editor closed.
TEST_F(PluginButtons, ARightPressOnAPanelOffersTheSlotsItemsAndEachDoesItsJob) {
    const std::string gone = (std::filesystem::u8path(kit_) / "gone.wav").u8string();
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{kSlot, kitFile(1)}, {0, gone}})));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    RecordingComponentHandler& handler = instance_->componentHandler();
    const auto menuAt = [&](POINT at) {
        const size_t before = handler.menus().size();
        EXPECT_TRUE(inputAndSentinel(host_, [&] { rightClick(at.x, at.y); }));
        const auto menus = handler.menus();
        EXPECT_EQ(menus.size(), before + 1);
        if (menus.size() != before + 1) return ComPtr<RecordingContextMenu>();
        EXPECT_FALSE(menus.back().param.has_value());
        // Where the pointer is: SendInput's absolute coordinates may round by a pixel.
        EXPECT_NEAR(menus.back().menu->popupX(), at.x, 1);
        EXPECT_NEAR(menus.back().menu->popupY(), at.y, 1);
        return menus.back().menu;
    };
    const auto loaded = menuAt(kPanelCentre), missing = menuAt(kEmptyPanelCentre);
    const auto empty = menuAt(POINT{kEmptyPanelCentre.x + 80, kEmptyPanelCentre.y});
    ASSERT_TRUE(loaded && missing && empty);
    using Titles = std::vector<std::string>;
    EXPECT_EQ(loaded->titles(), (Titles{"Show in Folder", "Clear Slot"}));
    EXPECT_EQ(missing->titles(), (Titles{"Locate File\u2026", "Show in Folder", "Clear Slot"}));
    EXPECT_TRUE(empty->titles().empty());

    {
        const StrayDialogGuard dialogs; // cancels it
        EXPECT_EQ(missing->pick("Locate File\u2026"), kResultOk);
        EXPECT_EQ(dialogs.count(), 1);
    }
    const std::vector<DWORD> before = processesNamed(L"explorer.exe");
    EXPECT_EQ(loaded->pick("Show in Folder"), kResultOk);
    std::vector<DWORD> started;
    EXPECT_TRUE(pumpUntil([&] {
        started.clear();
        for (const DWORD id : processesNamed(L"explorer.exe"))
            if (std::find(before.begin(), before.end(), id) == before.end()) started.push_back(id);
        return !started.empty();
    })) << "no Explorer started";
    for (const DWORD id : started)
        if (HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id)) {
            TerminateProcess(process, 0);
            CloseHandle(process);
        }

    closeView();
    const int dirty = handler.dirtyMarks();
    EXPECT_EQ(loaded->pick("Clear Slot"), kResultOk);
    EXPECT_EQ(handler.dirtyMarks(), dirty + 1);
    EXPECT_EQ(slotPath(), "");
    EXPECT_EQ(playSlot(), expectedSound(nullptr));
}

// A project saved on Linux, opened on Windows with its kit in another place: a real click on the red
// panel opens the file dialog, and the file picked there relinks every missing file that the same move
// finds, in this instance and in a second one, each host told. A file the move does not find stays
// missing; a slot whose file loads is left as it is.
TEST_F(PluginButtons, AClickOnAMissingFilesPanelRelinksTheKitInEveryInstance) {
    const std::string gone = "/home/nobody-tessivar/kit/gone.wav";
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, "/home/nobody-tessivar/kit/a.wav"},
                                                                       {1, "/home/nobody-tessivar/kit/c.wav"},
                                                                       {2, gone},
                                                                       {kSlot, kitFile(1)}})));
    const std::unique_ptr<PluginInstance> second = newInstance();
    ASSERT_TRUE(second);
    ASSERT_TRUE(
        second->restoreState(host::testing::stateWithSlots({{5, "/home/nobody-tessivar/kit/b.wav"}})));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    ASSERT_TRUE(host::testing::waitForLoads(*second));
    ASSERT_TRUE(pumpFrames(host_, 2)); // the panels show the missing files

    const WideString picked = platform::fromUtf8(kitFile(0));
    int dialogs = 0;
    const auto user = [&] {
        HWND dialog = nullptr;
        if (!waitUntil([&] { return (dialog = findOwnDialog()) != nullptr; })) return;
        ++dialogs;
        EXPECT_TRUE(answer(dialog, std::wstring(picked.begin(), picked.end())));
    };
    EXPECT_TRUE(whileUserActs(
        user, [] { click(kEmptyPanelCentre.x, kEmptyPanelCentre.y); },
        [&] { return slotPath(0) == kitFile(0); }));
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    ASSERT_TRUE(host::testing::waitForLoads(*second));
    EXPECT_EQ(slotPath(1), kitFile(2));
    EXPECT_EQ(slotPath(2), gone);
    EXPECT_EQ(slotPath(kSlot), kitFile(1));
    std::vector<uint8_t> bytes;
    PluginState state;
    ASSERT_TRUE(second->saveState(bytes));
    ASSERT_TRUE(parseState(bytes, state));
    EXPECT_EQ(platform::toUtf8(state.slotPaths[5]), kitFile(1));
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 2);
    EXPECT_EQ(second->componentHandler().dirtyMarks(), 1);
    EXPECT_TRUE(edits().empty()) << "no parameter moved";
}
