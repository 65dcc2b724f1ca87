// The note key's chooser programs in a host that is hard on its children, as real hosts are: its UI thread
// blocks SIGTERM, and SIGCHLD is as TESSIVAR_SIGCHLD says ("reap": a handler reaps every child; "ignore":
// the kernel reaps them; else the default). Its session bus accepts connections and never answers. Run
// under a virtual X server (xvfb-run), with Debian's zenity and stand-ins of it.
#include "com/HostObject.h"
#include "editor_x11_fixture.h"
#include "platform/ChildProgram.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

using namespace editor_x11;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

std::string sigchldMode() {
    const char* mode = std::getenv("TESSIVAR_SIGCHLD");
    return mode ? mode : "";
}

// Whether the exit status of our children can reach us: not where the host reaps them first.
bool statusesReachUs() {
    return sigchldMode() != "reap" && sigchldMode() != "ignore";
}

void reapEveryChild(int) {
    const int saved = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved;
}

// The host's ways, taken before any test runs: the threads started later inherit the signal mask.
class HostLikeProcess : public ::testing::Environment {
  public:
    void SetUp() override {
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &term, nullptr);
        signal(SIGPIPE, SIG_IGN);
        if (sigchldMode() == "reap") {
            struct sigaction action {};
            action.sa_handler = reapEveryChild;
            action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
            sigaction(SIGCHLD, &action, nullptr);
        } else if (sigchldMode() == "ignore") {
            signal(SIGCHLD, SIG_IGN);
        }
        // A bus that takes connections (the kernel's backlog does) and never reads a byte.
        const std::string socketPath = folder_.file("bus");
        bus_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(bind(bus_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(listen(bus_, 128), 0);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socketPath).c_str(), 1);
    }
    void TearDown() override { close(bus_); }

  private:
    host::testing::TemporaryFolder folder_;
    int bus_ = -1;
};

::testing::Environment* const hostLikeProcess = ::testing::AddGlobalTestEnvironment(new HostLikeProcess);

std::string contentsOf(const std::string& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stand-in chooser program `name` in `bin` that runs `script` (sh).
void writeStandIn(const std::string& bin, const std::string& name, const std::string& script) {
    std::ofstream(bin + "/" + name) << "#!/bin/sh\n" << script << "\n";
    std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
}

// A process's descriptor of our own: readable once it has ended.
class ProcessWatch {
  public:
    explicit ProcessWatch(pid_t pid) : fd_(static_cast<int>(syscall(SYS_pidfd_open, pid, 0))) {}
    ~ProcessWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool valid() const { return fd_ >= 0; }
    // How long it took to end, or nothing if it runs on after `limit`.
    std::optional<Milliseconds> waitForEnd(std::chrono::milliseconds limit) const {
        const auto start = Clock::now();
        pollfd ended{fd_, POLLIN, 0};
        if (poll(&ended, 1, static_cast<int>(limit.count())) != 1) return std::nullopt;
        return Clock::now() - start;
    }

  private:
    int fd_;
};

class EditorX11ChooserHost : public EditorX11 {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EditorX11::SetUp());
        compositorPicture([&](IGraphics& ui) { noteKey_ = ui.GetControlWithTag(1)->GetRECT(); });
        for (const char* name : {"a.wav", "b.wav", "kdialog.wav"})
            ASSERT_TRUE(
                host::testing::writeTestSample(folder_.file(name), host::testing::makeTestSample(1, 100)));
        ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder_.file("a.wav")}})));
        ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    }

    // Presses slot 0's note key and runs the host's run loop for `duration` in slices of a millisecond;
    // the longest time the loop was held up beyond a slice.
    Milliseconds pressNoteKey(std::chrono::milliseconds duration = std::chrono::milliseconds(300)) {
        for (const int type : {ButtonPress, ButtonRelease}) {
            XEvent event{};
            event.xbutton.type = type;
            event.xbutton.display = display_;
            event.xbutton.window = child_;
            event.xbutton.root = DefaultRootWindow(display_);
            event.xbutton.time = ++time_;
            event.xbutton.x = static_cast<int>((noteKey_.L + noteKey_.R) / 2);
            event.xbutton.y = static_cast<int>((noteKey_.T + noteKey_.B) / 2);
            event.xbutton.button = Button1;
            event.xbutton.state = type == ButtonPress ? 0 : Button1Mask;
            event.xbutton.same_screen = True;
            XSendEvent(display_, child_, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XFlush(display_);
        return pumpSlices(duration);
    }

    Milliseconds pumpSlices(std::chrono::milliseconds duration) {
        Milliseconds longest{0};
        for (const auto end = Clock::now() + duration; Clock::now() < end;) {
            const auto start = Clock::now();
            frame_.pump(std::chrono::milliseconds(1));
            longest = std::max(longest, Milliseconds(Clock::now() - start) - std::chrono::milliseconds(1));
        }
        return longest;
    }

    // Runs the host's run loop until slot 0 holds `name` and its note key is at rest again (false after ten
    // seconds without).
    bool pumpUntilSlotHolds(const std::string& name) {
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < until) {
            if (savedState() == host::testing::stateWithSlots({{0, folder_.file(name)}})) return true;
            frame_.pump(std::chrono::milliseconds(20));
        }
        return false;
    }

    // A mapped top-level window of zenity's, or 0; the host's run loop runs meanwhile (up to `limit`).
    Window waitForZenityWindow(std::chrono::seconds limit) {
        for (const auto until = Clock::now() + limit; Clock::now() < until;
             frame_.pump(std::chrono::milliseconds(20))) {
            Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
            Window found = 0;
            for (unsigned i = 0; i < count && !found; ++i) {
                XClassHint hint{};
                XWindowAttributes attributes{};
                if (XGetClassHint(display_, children[i], &hint)) {
                    if (hint.res_name && std::string(hint.res_name) == "zenity" &&
                        XGetWindowAttributes(display_, children[i], &attributes) &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                    XFree(hint.res_name);
                    XFree(hint.res_class);
                }
            }
            if (children) XFree(children);
            if (found) return found;
        }
        return 0;
    }

    pid_t processOf(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
            data && count == 1)
            pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    // Closes the editor as a host does; how long that took.
    Milliseconds closeEditor() {
        const auto start = Clock::now();
        view_->removed();
        const Milliseconds took = Clock::now() - start;
        view_->release();
        view_ = nullptr;
        return took;
    }

    host::testing::TemporaryFolder folder_;
    IRECT noteKey_;
    Time time_ = 1000;
};

// With the bus silent, the note key does not hold up the host's run loop waiting for it; a second later
// Debian's zenity opens in the slot's folder, and what is picked in it loads. Closing the
// editor while zenity is open ends it within the bound, though the host blocks SIGTERM.
TEST_F(EditorX11ChooserHost, ADeadBusGivesWayToZenityWithoutHoldingUpTheHost) {
    ASSERT_TRUE(platform::programInstalled("zenity")) << "Debian's zenity (scripts/setup.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(open());
    const Milliseconds idle = pumpSlices(std::chrono::milliseconds(300));

    const auto pressed = Clock::now();
    const Milliseconds stall = pressNoteKey(std::chrono::milliseconds(1500));
    const Window chooser = waitForZenityWindow(std::chrono::seconds(20));
    ASSERT_NE(chooser, 0u) << "zenity did not open";
    const Milliseconds opened = Clock::now() - pressed;
    EXPECT_GE(opened.count(), 1000.0) << "the bus had a second to answer";
    // Well under the bus's second, which a press that waited for the bus would take (what a press costs
    // is timed by bench/chooser_bench.cpp; here painting and the machine's load come with it).
    EXPECT_LT(stall.count(), 500.0);
    std::printf("longest hold-up of the run loop: %.2f ms while the key was pressed, %.2f ms idle; "
                "zenity opened after %.0f ms\n",
                stall.count(), idle.count(), opened.count());

    // Typed as a user does (XTEST): GTK takes no events sent to its window.
    const std::string pick = "xdotool windowfocus --sync " + std::to_string(chooser) +
                             " && xdotool type --delay 20 '" + folder_.file("b.wav") +
                             "' && xdotool key Return";
    std::system(pick.c_str());
    EXPECT_TRUE(pumpUntilSlotHolds("b.wav"));

    pressNoteKey();
    const Window second = waitForZenityWindow(std::chrono::seconds(20));
    ASSERT_NE(second, 0u);
    const ProcessWatch zenity(processOf(second));
    ASSERT_TRUE(zenity.valid());
    const Milliseconds closing = closeEditor();
    const std::optional<Milliseconds> ended = zenity.waitForEnd(std::chrono::seconds(2));
    ASSERT_TRUE(ended) << "zenity runs on";
    // SIGTERM ends it: it would take the SIGKILL after the bound if it had inherited the blocked SIGTERM.
    EXPECT_LT(ended->count(), static_cast<double>(platform::kChildEndingBound.count()));
    std::printf("closing the editor took %.2f ms; zenity ended %.0f ms later\n", closing.count(),
                ended->count());
    EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder_.file("b.wav")}}));
}

// A chooser starts with no signal blocked or ignored, whatever the host's thread has; one that ignores
// SIGTERM is killed once the bound has passed, and closing the editor waits for none of it.
TEST_F(EditorX11ChooserHost, AChooserThatIgnoresSigtermEndsWithinASecondOfClosingTheEditor) {
    const std::string bin = folder_.makeFolder("bin"), signals = folder_.file("signals.txt"),
                      started = folder_.file("pid.txt");
    // The shell reads its own status with built-ins: while it waits for a command of its own, it blocks
    // every signal, which a forked reader could see.
    writeStandIn(bin, "zenity",
                 "while IFS= read -r line; do case $line in Sig*) echo \"$line\";; esac; done < /proc/$$/status > '" +
                     signals + "'\ntrap '' TERM\necho $$ > '" + started + ".new'\nmv '" + started + ".new' '" +
                     started + "'\nexec sleep 60");
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(open());

    pressNoteKey();
    for (const auto until = Clock::now() + std::chrono::seconds(10);
         !std::filesystem::exists(started) && Clock::now() < until;)
        frame_.pump(std::chrono::milliseconds(10));
    ASSERT_TRUE(std::filesystem::exists(started));
    const std::string status = contentsOf(signals);
    EXPECT_NE(status.find("SigBlk:\t0000000000000000\n"), std::string::npos) << status;
    // Signals 1 to 31 at their defaults (the C library keeps two of its own above them).
    const size_t ignored = status.find("SigIgn:\t");
    ASSERT_NE(ignored, std::string::npos) << status;
    EXPECT_EQ(std::stoull(status.substr(ignored + 8, 16), nullptr, 16) & 0x7FFFFFFFu, 0u) << status;

    const ProcessWatch chooser(std::stoi(contentsOf(started)));
    ASSERT_TRUE(chooser.valid());
    const Milliseconds closing = closeEditor();
    const std::optional<Milliseconds> ended = chooser.waitForEnd(std::chrono::seconds(3));
    ASSERT_TRUE(ended) << "the chooser runs on";
    // Well under the bound, which closing would take if it waited for the SIGKILL.
    EXPECT_LT(closing.count(), 250.0);
    EXPECT_LE(closing.count() + ended->count(), 1000.0);
    std::printf("closing the editor took %.2f ms; the chooser that ignores SIGTERM ended %.0f ms later\n",
                closing.count(), ended->count());
}

// What the chooser printed is the pick, though the host takes its exit status (or the kernel drops it):
// twenty picks in a row, each loaded. (No bus here: it would add its second to each.)
TEST_F(EditorX11ChooserHost, EveryPrintedPathIsAPickWhateverTheHostDoesWithItsChildren) {
    const std::string bin = folder_.makeFolder("bin"), answer = folder_.file("answer.txt");
    writeStandIn(bin, "zenity", "cat '" + answer + "'");
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    const std::string bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NO_FATAL_FAILURE(open());

    int loaded = 0;
    for (int pick = 0; pick < 20; ++pick) {
        const std::string name = pick % 2 ? "a.wav" : "b.wav";
        std::ofstream(answer) << folder_.file(name) << "\n";
        pressNoteKey(std::chrono::milliseconds(0));
        loaded += pumpUntilSlotHolds(name);
    }
    EXPECT_EQ(loaded, 20);
    setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
}

// A chooser program that could not show its chooser gives way to the next (kdialog here), and once none
// is left the user is told what to install; a cancel, warnings on its error stream and all, does not.
// Where the host reaps our children, only what the program printed tells: the rows that need the exit
// status run where it reaches us.
TEST_F(EditorX11ChooserHost, AChooserThatFailsGivesWayToTheNextThenToTheMessage) {
    const std::string bin = folder_.makeFolder("bin"), askedKdialog = folder_.file("kdialog.txt");
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(open());

    const std::string dconfWarning =
        "echo '(zenity:7): dconf-WARNING **: failed to commit changes to dconf' >&2\n";
    const struct {
        const char* what;
        std::string zenity; // its script
        bool failure;
        bool needsStatus;
    } cases[] = {
        {"no display",
         dconfWarning + "echo '(zenity:7): Gtk-WARNING **: cannot open display: :9' >&2\nexit 1", true,
         false},
        {"missing library",
         "echo 'zenity: error while loading shared libraries: libgtk-3.so.0: cannot open shared object file' "
         ">&2\n"
         "exit 127",
         true, false},
        {"killed by a signal", "kill -SEGV $$", true, true},
        {"exit status 2", "exit 2", true, true},
        {"cancel", dconfWarning + "exit 1", false, false},
    };
    writeStandIn(bin, "kdialog", ": > '" + askedKdialog + "'\necho '" + folder_.file("kdialog.wav") + "'");
    for (const auto& c : cases) {
        if (c.needsStatus && !statusesReachUs()) continue;
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder_.file("a.wav")}})));
        std::filesystem::remove(askedKdialog);
        writeStandIn(bin, "zenity", c.zenity);
        pressNoteKey();
        // Also the note key back at rest, once the choosers are done.
        EXPECT_TRUE(pumpUntilSlotHolds(c.failure ? "kdialog.wav" : "a.wav"));
        EXPECT_EQ(std::filesystem::exists(askedKdialog), c.failure);
    }

    // Both fail: the message, on the error stream where a Linux user sees it.
    writeStandIn(bin, "zenity", cases[0].zenity);
    writeStandIn(bin, "kdialog", "echo 'qt.qpa.xcb: could not connect to display :9' >&2\nexit 1");
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder_.file("a.wav")}})));
    const std::string errors = folder_.file("errors.txt");
    std::fflush(stderr);
    const int errorStream = dup(STDERR_FILENO);
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errorFile, STDERR_FILENO);
    pressNoteKey(std::chrono::milliseconds(2500));
    std::fflush(stderr);
    dup2(errorStream, STDERR_FILENO);
    close(errorStream);
    close(errorFile);
    const std::string said = contentsOf(errors);
    EXPECT_NE(said.find("cannot open display"), std::string::npos) << said;
    EXPECT_NE(said.find("could not connect to display"), std::string::npos) << said;
    EXPECT_NE(said.find("File Chooser Error: No file chooser was found"), std::string::npos) << said;
    EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder_.file("a.wav")}}));
}

// A host that closes the editor when the note key comes back to rest after its release: from inside the
// chooser's answer.
class ClosingComponentHandler : public host::HostObject<IComponentHandler> {
  public:
    explicit ClosingComponentHandler(std::function<void()> close) : close_(std::move(close)) {}
    tresult PLUGIN_API beginEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override {
        if (id != 1) return kResultOk;
        if (value == 1.0) released_ = true;
        if (value == 0.0 && released_ && close_) std::exchange(close_, nullptr)();
        return kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent(int32) override { return kResultOk; }

  private:
    std::function<void()> close_;
    bool released_ = false;
};

// The host closes the editor from inside the chooser's answer, whether the first program answered or the
// one after a failed one: the pick still loads, and nothing of the editor is left with the host.
TEST_F(EditorX11ChooserHost, TheHostMayCloseTheEditorFromInsideTheChoosersAnswer) {
    const std::string bin = folder_.makeFolder("bin");
    setenv("PATH", (bin + ":/usr/bin:/bin").c_str(), 1);
    writeStandIn(bin, "kdialog", "echo '" + folder_.file("kdialog.wav") + "'");
    const struct {
        const char* what;
        std::string zenity;
        const char* expected;
    } cases[] = {{"zenity answers", "echo '" + folder_.file("b.wav") + "'", "b.wav"},
                 {"kdialog after zenity failed",
                  "echo 'zenity: error while loading shared libraries: libgtk-3.so.0' >&2\nexit 127",
                  "kdialog.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeStandIn(bin, "zenity", c.zenity);
        ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder_.file("a.wav")}})));
        ASSERT_NO_FATAL_FAILURE(open());
        bool closed = false;
        const auto handler = host::makeHostObject<ClosingComponentHandler>([&] {
            view_->removed();
            closed = true;
        });
        ASSERT_EQ(instance_->controller()->setComponentHandler(handler.get()), kResultOk);
        pressNoteKey();
        for (const auto until = Clock::now() + std::chrono::seconds(10); !closed && Clock::now() < until;)
            frame_.pump(std::chrono::milliseconds(20));
        ASSERT_TRUE(closed);
        frame_.pump(std::chrono::milliseconds(100));
        EXPECT_EQ(frame_.eventHandlers(), 0u);
        EXPECT_EQ(frame_.timers(), 0u);
        view_->release();
        view_ = nullptr;
        EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder_.file(c.expected)}}));
        instance_->controller()->setComponentHandler(nullptr);
    }
}

} // namespace
