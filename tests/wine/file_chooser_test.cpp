// The file-open dialog for real, under Wine and a display (scripts/with-wine provides one). The test thread
// is the UI thread, with COM initialised as a host does; a second thread plays the user: it waits for the
// dialog, reads what it shows, and types a name and presses Open, or presses Cancel.
#include "editor/DialogEventHandler.h"
#include "editor/SampleFileChooser.h"
#include "support/file_dialog_user.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <commctrl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <process.h>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace file_dialog_user;

// Allocations that may fail can be made to fail, for the one the chooser makes for its event sink.
static std::atomic<bool> failNothrowAllocations{false};
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return failNothrowAllocations ? nullptr : std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace {

constexpr HRESULT kCancelled = HRESULT_FROM_WIN32(ERROR_CANCELLED);

struct Seen {
    bool dialogShown = false;
    std::vector<std::wstring> types;
    int selectedType = -1; // 0-based, as the combo box counts
    std::vector<std::wstring> items;
    std::vector<std::wstring> itemsAfterTypeSwitch;
    bool anotherWindowAppeared = false; // e.g. a message box that the pick was refused
    HWND owner = nullptr;
    bool ownerEnabled = true;
};

struct Script {
    int switchToType = 0;                 // 1-based; 0 leaves the type as it is
    std::optional<std::wstring> openName; // typed and opened; none presses Cancel
};

// The user at the dialog, on a thread of its own. Every wait ends early once the dialog call has
// returned: then no dialog is coming, or it has gone.
class DialogDriver {
  public:
    explicit DialogDriver(Script script) : thread_([this, script] { run(script); }) {}
    ~DialogDriver() {
        if (thread_.joinable()) finish();
    }
    // After the dialog call has returned.
    Seen finish() {
        done_ = true;
        thread_.join();
        return seen_;
    }

  private:
    void run(const Script& script) {
        const std::function<bool()> returned = [this] { return done_.load(); };
        HWND dialog = nullptr;
        waitUntil([&] { return returned() || (dialog = findOwnDialog()) != nullptr; });
        if (!dialog) return;
        seen_.dialogShown = true;
        seen_.owner = GetWindow(dialog, GW_OWNER);
        seen_.ownerEnabled = seen_.owner && IsWindowEnabled(seen_.owner);
        seen_.items = dialogItems(dialog, returned);

        HWND types = GetDlgItem(dialog, kFileTypeCombo);
        const auto count = static_cast<int>(SendMessageW(types, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t text[256] = {};
            SendMessageW(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            seen_.types.emplace_back(text);
        }
        seen_.selectedType = static_cast<int>(SendMessageW(types, CB_GETCURSEL, 0, 0));

        if (script.switchToType > 0) {
            const std::vector<std::wstring> before = seen_.items;
            SendMessageW(types, CB_SETCURSEL, script.switchToType - 1, 0);
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kFileTypeCombo, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(types));
            // The view refills with the new filter.
            HWND list = findDescendant(dialog, L"SysListView32");
            waitUntil([&] {
                return returned() || (!(seen_.itemsAfterTypeSwitch = viewItems(list)).empty() &&
                                      seen_.itemsAfterTypeSwitch != before);
            });
        }

        if (script.openName) {
            SendMessageW(GetDlgItem(dialog, kFileNameEdit), WM_SETTEXT, 0,
                         reinterpret_cast<LPARAM>(script.openName->c_str()));
            press(dialog, IDOK);
        } else {
            press(dialog, IDCANCEL);
        }
        // Whatever went wrong, do not leave the test thread blocked in the dialog.
        while (!waitUntil([&] { return !IsWindow(dialog) || returned(); })) {
            if (HWND other = findOwnDialog(dialog)) {
                seen_.anotherWindowAppeared = true;
                press(other, IDOK);
            }
            press(dialog, IDCANCEL);
        }
    }

    std::atomic<bool> done_{false};
    Seen seen_;
    std::thread thread_; // last: the thread starts once the members it uses exist
};

// Other Windows tests may run at the same time on the same display, with windows at its top-left corner
// and real mouse input: each dialog of this thread goes off the screen before it is first shown (the
// driver needs no pixels or mouse).
class DialogsOffScreen {
  public:
    DialogsOffScreen()
        : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, moveAway, nullptr, GetCurrentThreadId())) {}
    ~DialogsOffScreen() { UnhookWindowsHookEx(hook_); }
    DialogsOffScreen(const DialogsOffScreen&) = delete;
    DialogsOffScreen& operator=(const DialogsOffScreen&) = delete;

  private:
    static LRESULT CALLBACK moveAway(int code, WPARAM wParam, LPARAM lParam) {
        const auto* message = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_INITDIALOG)
            SetWindowPos(message->hwnd, nullptr, GetSystemMetrics(SM_CXSCREEN) + 100, 0, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

struct Outcome {
    HRESULT result;
    Seen seen;
};

Outcome choose(const Script& script, HWND owner = nullptr) {
    DialogDriver driver(script);
    const HRESULT result = chooseSampleFile(owner);
    return {result, driver.finish()};
}

class FileChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(enterUiApartment(), "");
        folder_ = fs::temp_directory_path() /
                  (L"tessivar-chooser-" + std::to_wstring(_getpid()) + L" \u00C4rger \U0001F941");
        fs::remove_all(folder_);
        fs::create_directory(folder_);
        fs::create_directory(folder_ / "takes");
        for (const wchar_t* name : {L"pick.wav", L"other.wav", L"take.flac", L"loop.ogg", L"notes.txt"})
            std::ofstream(folder_ / name) << "x";
        lastChosenPath = (folder_ / "current.wav").wstring();
    }
    void TearDown() override {
        lastChosenPath.clear();
        CoUninitialize();
        fs::remove_all(folder_);
    }

    // What the dialog shows when it is given no folder: its own default location.
    static std::vector<std::wstring> defaultLocationItems() {
        IFileDialog* dialog = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                                   reinterpret_cast<void**>(&dialog)),
                  S_OK);
        if (dialog == nullptr) return {};
        DialogDriver driver(Script{});
        dialog->Show(nullptr);
        dialog->Release();
        return driver.finish().items;
    }

    fs::path folder_;
    DialogsOffScreen offScreen_;
};

TEST_F(FileChooserTest, OpensInTheSlotsFolderWithTheFileTypesAndStoresThePickedPath) {
    const struct {
        const wchar_t* typed;
        const wchar_t* picked;
    } picks[] = {
        {L"pick.wav", L"pick.wav"},
        {L"pick", L"pick.wav"}, // the default extension
        {L"take.flac", L"take.flac"},
    };
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.typed);
        lastChosenPath = (folder_ / "current.wav").wstring();
        const Outcome outcome = choose({0, pick.typed});
        EXPECT_EQ(outcome.result, S_OK);
        EXPECT_EQ(lastChosenPath, (folder_ / pick.picked).wstring());
        EXPECT_FALSE(outcome.seen.anotherWindowAppeared);
        EXPECT_EQ(outcome.seen.types,
                  (std::vector<std::wstring>{L"Audio files", L"WAV (*.wav)", L"All files (*.*)"}));
        EXPECT_EQ(outcome.seen.selectedType, 0);
        // The audio type shows the folders and every audio file, and nothing else.
        EXPECT_TRUE(contains(outcome.seen.items, L"takes"));
        for (const wchar_t* audio : {L"pick.wav", L"take.flac", L"loop.ogg"})
            EXPECT_TRUE(listsFile(outcome.seen.items, audio)) << audio;
        EXPECT_FALSE(listsFile(outcome.seen.items, L"notes.txt"));
    }
}

TEST_F(FileChooserTest, SwitchingTheFileTypeOnlyChangesTheFilter) {
    const struct {
        int type; // 1-based
        const wchar_t* shown;
        const wchar_t* hidden;
    } switches[] = {
        {2, L"pick.wav", L"take.flac"}, // WAV
        {3, L"notes.txt", nullptr},     // all files
    };
    for (const auto& change : switches) {
        SCOPED_TRACE(change.type);
        lastChosenPath = (folder_ / "current.wav").wstring();
        const Outcome outcome = choose({change.type, L"pick.wav"});
        EXPECT_EQ(outcome.result, S_OK);
        EXPECT_EQ(lastChosenPath, (folder_ / "pick.wav").wstring());
        const std::vector<std::wstring>& after = outcome.seen.itemsAfterTypeSwitch;
        EXPECT_NE(after, outcome.seen.items);
        EXPECT_TRUE(contains(after, L"takes"));
        EXPECT_TRUE(listsFile(after, change.shown));
        if (change.hidden) {
            EXPECT_FALSE(listsFile(after, change.hidden));
        }
    }
}

TEST_F(FileChooserTest, CancelLeavesThePathExactlyAsItWas) {
    for (const std::wstring& before :
         {(folder_ / "current.wav").wstring(), std::wstring(), std::wstring(L"no separator at all  ")}) {
        lastChosenPath = before;
        const Outcome outcome = choose({});
        EXPECT_TRUE(outcome.seen.dialogShown);
        EXPECT_EQ(outcome.result, kCancelled);
        EXPECT_EQ(lastChosenPath, before);
    }
}

TEST_F(FileChooserTest, NoPathOrAMissingFolderOpensAtTheDefaultLocation) {
    const std::vector<std::wstring> defaultItems = defaultLocationItems();
    ASSERT_FALSE(defaultItems.empty());
    ASSERT_FALSE(contains(defaultItems, L"takes")); // so the comparisons below can tell the two apart

    for (const std::wstring& before :
         {std::wstring(), (folder_ / "gone" / "deeper" / "kick.wav").wstring()}) {
        lastChosenPath = before;
        const Outcome outcome = choose({});
        EXPECT_EQ(outcome.result, kCancelled);
        EXPECT_EQ(outcome.seen.items, defaultItems);
        EXPECT_EQ(lastChosenPath, before);
    }
}

TEST_F(FileChooserTest, APathWithoutSeparatorIsTakenWholeAsTheFolder) {
    lastChosenPath = L"C:";
    const Outcome outcome = choose({});
    EXPECT_EQ(outcome.result, kCancelled);
    EXPECT_TRUE(contains(outcome.seen.items, L"windows"));
    EXPECT_TRUE(contains(outcome.seen.items, L"users"));
}

TEST_F(FileChooserTest, AnyFolderTheShellRejectsOpensTheDefaultLocation) {
    const std::vector<std::wstring> defaultItems = defaultLocationItems();
    ASSERT_FALSE(defaultItems.empty());
    const std::wstring cases[] = {
        L"\\\\server\\share\\kick.wav",                // Wine's shell refuses network paths with E_INVALIDARG
        L"/home/someone/kit/kick.wav",                 // a project saved on Linux
        (folder_ / "pick.wav" / "kick.wav").wstring(), // a file where the folder should be
        L"Q:\\kit\\kick.wav",                          // a drive that is not there
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(::testing::Message() << "case " << i);
        const std::wstring& before = cases[i];
        lastChosenPath = before;
        const Outcome outcome = choose({});
        EXPECT_EQ(outcome.result, kCancelled);
        EXPECT_EQ(outcome.seen.items, defaultItems);
        EXPECT_EQ(lastChosenPath, before);
    }
}

TEST_F(FileChooserTest, APathWrittenWithSlashesFindsItsFolder) {
    EXPECT_EQ(directoryPart(L"C:/kit/drums/kick.wav"), L"C:\\kit\\drums");
    EXPECT_EQ(directoryPart(L"C:\\kit/kick.wav"), L"C:\\kit");
    EXPECT_EQ(directoryPart(L"/home/kit/kick.wav"), L"\\home\\kit");
    EXPECT_EQ(directoryPart(L"kick.wav"), L"kick.wav");

    std::wstring slashed = (folder_ / "current.wav").wstring();
    for (wchar_t& c : slashed)
        if (c == L'\\') c = L'/';
    lastChosenPath = slashed;
    const Outcome outcome = choose({0, L"pick.wav"});
    EXPECT_EQ(outcome.result, S_OK);
    EXPECT_TRUE(listsFile(outcome.seen.items, L"pick.wav"));
    EXPECT_EQ(lastChosenPath, (folder_ / "pick.wav").wstring());
}

TEST_F(FileChooserTest, TheOwnerIsDisabledWhileTheDialogIsOpen) {
    HWND owner = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(owner, nullptr);
    const Outcome outcome = choose({}, owner);
    EXPECT_EQ(outcome.result, kCancelled);
    EXPECT_EQ(outcome.seen.owner, owner);
    EXPECT_FALSE(outcome.seen.ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

TEST_F(FileChooserTest, WithoutComOnTheThreadTheDialogIsNotCreated) {
    const std::wstring before = lastChosenPath;
    HRESULT result = S_OK;
    std::thread([&] { result = chooseSampleFile(); }).join();
    EXPECT_EQ(result, CO_E_NOTINITIALIZED);
    EXPECT_EQ(lastChosenPath, before);
}

TEST_F(FileChooserTest, ASinkThatCannotBeAllocatedIsOutOfMemory) {
    const std::wstring before = lastChosenPath;
    failNothrowAllocations = true;
    const Outcome outcome = choose({});
    failNothrowAllocations = false;
    EXPECT_EQ(outcome.result, E_OUTOFMEMORY);
    EXPECT_FALSE(outcome.seen.dialogShown);
    EXPECT_EQ(lastChosenPath, before);
}

TEST_F(FileChooserTest, EventSinkLayoutAndInterfaces) {
    auto* handler = new CDialogEventHandler();
    const auto* base = reinterpret_cast<const char*>(handler);
    const auto count = [&] { return *reinterpret_cast<const LONG*>(base + 2 * sizeof(void*)); };
    EXPECT_EQ(count(), 1);

    void* unknown = nullptr;
    void* events = nullptr;
    void* controlEvents = nullptr;
    EXPECT_EQ(handler->QueryInterface(IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(handler->QueryInterface(IID_IFileDialogEvents, &events), S_OK);
    EXPECT_EQ(handler->QueryInterface(IID_IFileDialogControlEvents, &controlEvents), S_OK);
    EXPECT_EQ(unknown, base);
    EXPECT_EQ(events, base);
    EXPECT_EQ(controlEvents, base + sizeof(void*));
    EXPECT_EQ(count(), 4);

    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(handler->QueryInterface(IID_IFileDialog, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // The open dialog has no save side: the type-change notification passes that query's failure on.
    IFileDialog* dialog = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileDialog,
                               reinterpret_cast<void**>(&dialog)),
              S_OK);
    EXPECT_EQ(handler->OnTypeChange(dialog), E_NOINTERFACE);
    dialog->Release();

    static_cast<IFileDialogControlEvents*>(controlEvents)->Release();
    static_cast<IUnknown*>(unknown)->Release();
    static_cast<IFileDialogEvents*>(events)->Release();
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(handler->Release(), 0u);
}

} // namespace
