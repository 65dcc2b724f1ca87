// The editor of the real module in an X11 window (run under Xvfb), as a Linux host shows it: attached to a
// window of ours with a frame that lends its run loop. It draws what the compositor draws for a fresh
// instance, a click on an arrow steps the slot, and the note key asks the desktop's file chooser.
#include "editor/SlotPanels.h"
#include "editor_x11_fixture.h"
#include "framework/graphics/ImageDecode.h"
#include "testing/ChildProcess.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using namespace editor_x11;

TEST_F(EditorX11, ShowsWhatTheCompositorDrawsAndAClickOnAnArrowStepsTheSlot) {
    IRECT nextC;
    const PixelImage expected =
        compositorPicture([&](IGraphics& ui) { nextC = ui.GetControlWithTag(25)->GetRECT(); });
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_EQ(frame_.eventHandlers(), 1u);
    EXPECT_EQ(frame_.timers(), 1u);

    EXPECT_EQ(differingPixels(windowPixels(), expected), 0);

    // Slot 0 holds the first of two files; its next arrow steps to the second.
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    click(static_cast<int>((nextC.L + nextC.R) / 2), static_cast<int>((nextC.T + nextC.B) / 2));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{0, folder.file("b.wav")}}));

    // Closed: nothing of it is left with the host's run loop.
    view_->removed();
    EXPECT_EQ(frame_.eventHandlers(), 0u);
    EXPECT_EQ(frame_.timers(), 0u);
    view_->release();
    view_ = nullptr;
}

// Sets (a value) or removes (none) environment variables for as long as it lives.
class ScopedEnvironment {
  public:
    using Changes = std::vector<std::pair<std::string, std::optional<std::string>>>;
    explicit ScopedEnvironment(const Changes& changes) {
        for (const auto& [name, value] : changes) {
            const char* old = std::getenv(name.c_str());
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            set(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            set(it->first, it->second);
    }

  private:
    static void set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    Changes saved_;
};

// Neither the session bus that the desktop announces nor systemd's per-user one.
const ScopedEnvironment::Changes kNoSessionBus{{"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                                               {"XDG_RUNTIME_DIR", std::nullopt}};

// A click on a panel plays its slot's file from the next block on, bit for bit; a step is heard once it
// is in while the switch above the panels is on, and the switch is saved in the user's settings folder
// (here one of the test's).
TEST_F(EditorX11, AClickOnAPanelPlaysItsFileAndAStepIsHeardAsTheSwitchSays) {
    host::testing::TemporaryFolder settings("tessivar-settings");
    const ScopedEnvironment settingsFolder({{"XDG_CONFIG_HOME", settings.path()}});
    host::testing::TemporaryFolder folder;
    const TestSample a = host::testing::makeTestSample(1, 100), b = host::testing::makeTestSample(2, 100);
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("a.wav"), a));
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("b.wav"), b));
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    constexpr int kBlock = 64;
    ASSERT_TRUE(instance_->setupProcessing(48000, kBlock, kSample64));
    BlockProcessorOptions options;
    options.blockSize = kBlock;
    options.symbolicSampleSize = kSample64;
    BlockProcessor block(*instance_, options);
    ASSERT_TRUE(instance_->start());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    // Bus 0 of the next block, and what it is when `sample` starts at the block's first frame.
    const auto nextBlock = [&] {
        std::vector<double> heard;
        EXPECT_EQ(block.process(kBlock), kResultOk);
        for (int f = 0; f < kBlock; ++f)
            for (int c = 0; c < 2; ++c)
                heard.push_back(block.output(0, c, f));
        return heard;
    };
    const auto startOf = [&](const TestSample* sample) {
        std::vector<double> sound;
        for (int f = 0; f < kBlock; ++f)
            for (int c = 0; c < 2; ++c)
                sound.push_back(sample ? sample->at(f, c) : 0.0);
        return sound;
    };
    EXPECT_EQ(nextBlock(), startOf(nullptr));

    IRECT next, previous;
    compositorPicture([&](IGraphics& ui) {
        next = ui.GetControlWithTag(25)->GetRECT();
        previous = ui.GetControlWithTag(13)->GetRECT();
    });
    const auto clickAt = [&](const IRECT& r) {
        click(static_cast<int>((r.L + r.R) / 2), static_cast<int>((r.T + r.B) / 2));
    };
    clickAt(SlotPanels::PanelRect(0));
    EXPECT_EQ(nextBlock(), startOf(&a));

    clickAt(next); // heard: on without a settings file
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(nextBlock(), startOf(&b));

    click(45, 70); // the switch: off, and saved
    std::ifstream saved(settings.path() + "/tessivar/settings.ini");
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("hear-steps = off"),
              std::string::npos);
    clickAt(previous);
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    EXPECT_EQ(nextBlock(), startOf(nullptr));
    EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file("a.wav")}}));
}

// The globs (separated by spaces) that follow `label` in `text`, up to the end of its line.
std::vector<std::string> globsAfter(const std::string& text, const std::string& label) {
    const size_t at = text.find(label);
    std::vector<std::string> globs;
    if (at == std::string::npos) return globs;
    std::istringstream line(text.substr(at + label.size(), text.find('\n', at) - at - label.size()));
    for (std::string glob; line >> glob;)
        globs.push_back(glob);
    return globs;
}

// The audio filter shows audio files whatever the letter case of their names, and nothing else.
void expectAudioFilter(const std::vector<std::string>& globs) {
    const auto shown = [&](const char* name) {
        for (const std::string& glob : globs)
            if (fnmatch(glob.c_str(), name, 0) == 0) return true;
        return false;
    };
    for (const char* name : {"kick.wav", "KICK.WAV", "Snare.Flac", "loop.OGG", "take.aiff"})
        EXPECT_TRUE(shown(name)) << name;
    for (const char* name : {"notes.txt", "kick.wav.bak", "kick.wavx"})
        EXPECT_FALSE(shown(name)) << name;
}

std::string contentsOf(const std::string& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A stand-in chooser program `name` in the folder `bin`: it writes its arguments into `arguments`, one a
// line, and a second later prints `answer` (a cancel prints an empty line) and ends with `status`.
void writeStandInChooser(const std::string& bin, const std::string& name, const std::string& arguments,
                         const std::string& answer, int status = 0) {
    std::ofstream(bin + "/" + name) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << arguments << "'\nsleep 1\n"
                                    << "printf '%s\\n' '" << answer << "'\nexit " << status << "\n";
    std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
}

// Where no desktop portal answers, the note key runs the desktop's chooser program (here a stand-in
// zenity that answers after a while) without holding up the host's UI thread, opens it in the slot's
// folder with the audio types, and loads the pick, whatever its exit status; a cancel keeps the file. The
// test's session bus has no portal; the third case has no bus at all.
TEST_F(EditorX11, TheNoteKeyAsksTheDesktopsChooserWithoutBlockingTheHost) {
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    const std::string bin = folder.makeFolder("bin");
    const std::string arguments = folder.file("arguments.txt");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const ScopedEnvironment withFakeZenity({{"PATH", bin + ":" + path}});
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());

    const struct {
        const char* answer;
        int status;
        bool bus;
        const char* expected;
    } cases[] = {{"b.wav", 0, true, "b.wav"},
                 {"", 1, true, "b.wav"},
                 {"a.wav", 0, false, "a.wav"},
                 {"b.wav", 1, true, "b.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + " " + std::to_string(c.status) + (c.bus ? " bus" : " no bus"));
        const ScopedEnvironment withoutBus(c.bus ? ScopedEnvironment::Changes{} : kNoSessionBus);
        writeStandInChooser(bin, "zenity", arguments, *c.answer ? folder.file(c.answer) : "", c.status);
        EXPECT_TRUE(pressNoteKeyWithoutWaiting());
        frame_.pump(std::chrono::milliseconds(1500));
        EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file(c.expected)}}));
        const std::string text = contentsOf(arguments);
        EXPECT_NE(text.find("--filename=" + folder.path() + "/\n"), std::string::npos) << text;
        expectAudioFilter(globsAfter(text, "--file-filter=Audio files | "));
        EXPECT_NE(text.find("--file-filter=WAV | *.[wW][aA][vV]\n"), std::string::npos) << text;
    }
}

// A project saved on Windows, opened on Linux with its kit below another folder: a click on a red panel
// asks the desktop's chooser (a stand-in zenity: this bus has no portal), and the pick relinks every
// missing file that the same move finds, in this instance and in a second one, each host told. A file
// the move does not find stays missing.
TEST_F(EditorX11, AClickOnAMissingFilesPanelRelinksTheKitInEveryInstance) {
    host::testing::TemporaryFolder folder;
    std::filesystem::create_directories(folder.file("Kits/A"));
    std::filesystem::create_directories(folder.file("Kits/B"));
    const std::string kick = folder.file("Kits/A/kick.wav"), snare = folder.file("Kits/B/snare.wav"),
                      loaded = folder.file("loaded.wav");
    for (const std::string& file : {kick, snare, loaded})
        ASSERT_TRUE(host::testing::writeTestSample(file, host::testing::makeTestSample(1, 100)));
    const std::string bin = folder.makeFolder("bin");
    writeStandInChooser(bin, "zenity", folder.file("arguments.txt"), kick);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const ScopedEnvironment withFakeZenity({{"PATH", bin + ":" + path}});
    const std::vector<std::pair<int, std::string>> savedA = {
        {0, "D:\\Kits\\A\\kick.wav"}, {1, "D:\\Kits\\B\\snare.wav"}, {2, "D:\\Kits\\A\\gone.wav"}};
    const std::vector<std::pair<int, std::string>> savedB = {{3, "D:\\Kits\\B\\snare.wav"}, {4, loaded}};
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots(savedA)));
    const std::unique_ptr<PluginInstance> second = newInstance();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->restoreState(host::testing::stateWithSlots(savedB)));
    ASSERT_TRUE(host::testing::waitForLoads(*second));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));

    const IRECT panel = SlotPanels::PanelRect(0);
    click(static_cast<int>((panel.L + panel.R) / 2), static_cast<int>((panel.T + panel.B) / 2));
    frame_.pump(std::chrono::milliseconds(1500)); // the chooser answers after a second
    EXPECT_EQ(savedState(),
              host::testing::stateWithSlots({{0, kick}, {1, snare}, {2, "D:\\Kits\\A\\gone.wav"}}));
    ASSERT_TRUE(host::testing::waitForLoads(*second));
    std::vector<uint8_t> secondState;
    ASSERT_TRUE(second->saveState(secondState));
    EXPECT_EQ(secondState, host::testing::stateWithSlots({{3, snare}, {4, loaded}}));
    EXPECT_EQ(instance_->componentHandler().dirtyMarks(), 2);
    EXPECT_EQ(second->componentHandler().dirtyMarks(), 1);
}

// With no chooser at all, the note key acts as a cancel and says once, on the error stream, what to
// install.
TEST_F(EditorX11, WithoutAnyChooserTheNoteKeySaysOnceWhatToInstall) {
    host::testing::TemporaryFolder folder;
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("a.wav"), host::testing::makeTestSample(1, 100)));
    const ScopedEnvironment withoutChoosers({{"PATH", folder.makeFolder("bin")}});
    const ScopedEnvironment withoutBus(kNoSessionBus);
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());

    const std::string errors = folder.file("errors.txt");
    std::fflush(stderr);
    const int errorStream = dup(STDERR_FILENO);
    const int errorFile = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errorFile, STDERR_FILENO);
    for (int press = 0; press < 2; ++press)
        pressNoteKeyWithoutWaiting();
    std::fflush(stderr);
    dup2(errorStream, STDERR_FILENO);
    close(errorStream);
    close(errorFile);

    EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file("a.wav")}}));
    const std::string said = contentsOf(errors);
    const std::string message = "File Chooser Error: No file chooser was found";
    EXPECT_NE(said.find(message), std::string::npos) << said;
    EXPECT_EQ(said.find(message, said.find(message) + 1), std::string::npos) << said;
    for (const char* remedy : {"xdg-desktop-portal", "zenity", "kdialog"})
        EXPECT_NE(said.find(remedy), std::string::npos) << remedy << " in " << said;
}

// A stand-in service on the test's session bus, for as long as it lives: a program (`argv`) that prints
// "ready" once it owns its name.
class StandInService {
  public:
    explicit StandInService(const std::vector<std::string>& arguments) {
        int output[2];
        if (pipe2(output, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(output[1]);
        std::string said;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        pollfd ready{output[0], POLLIN, 0};
        char buffer[256];
        while (pid_ > 0 && said.find("ready\n") == std::string::npos &&
               std::chrono::steady_clock::now() < until && ::poll(&ready, 1, 100) >= 0) {
            if (!ready.revents) continue;
            const ssize_t got = read(output[0], buffer, sizeof buffer);
            if (got <= 0) break;
            said.append(buffer, static_cast<size_t>(got));
        }
        close(output[0]);
        ready_ = said.find("ready\n") != std::string::npos;
    }
    ~StandInService() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool ready() const { return ready_; }

  private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// A stand-in desktop portal (stand_in_portal.py), its FileChooser of `version`.
struct StandInPortal : StandInService {
    StandInPortal(const std::string& record, const std::string& answer, int version = 4)
        : StandInService(
              {"/usr/bin/python3", TESSIVAR_STAND_IN_PORTAL, record, answer, std::to_string(version)}) {}
};

// Where a desktop portal runs, the note key asks its file chooser, for the editor's window, in the slot's
// folder with the audio types, without holding up the host's UI thread: a local file's URI is loaded; a
// cancel, or anything but a local file, keeps the slot's file; closing the editor closes the chooser.
TEST_F(EditorX11, TheNoteKeyAsksTheDesktopPortalWithoutBlockingTheHost) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "no session bus (runs under dbus-run-session)";
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "b \u00e9.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    const std::string record = folder.file("record.txt"), answer = folder.file("answer.txt");
    StandInPortal portal(record, answer);
    ASSERT_TRUE(portal.ready());
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());
    char window[32];
    std::snprintf(window, sizeof window, "x11:%lx", static_cast<unsigned long>(parent_));

    const std::string picked = "file://" + folder.path() + "/b%20%C3%A9.wav";
    const struct {
        std::string answer; // response code, URI
        const char* expected;
    } cases[] = {{"0\n" + picked, "b \u00e9.wav"},
                 {"1\n", "b \u00e9.wav"},
                 {"0\nsftp://elsewhere" + folder.path() + "/a.wav", "b \u00e9.wav"},
                 {"0\nfile://localhost" + folder.path() + "/a.wav", "a.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        std::ofstream(answer) << c.answer;
        EXPECT_TRUE(pressNoteKeyWithoutWaiting());
        frame_.pump(std::chrono::milliseconds(1500));
        EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file(c.expected)}}));
        const std::string asked = contentsOf(record);
        for (const std::string& line :
             {"parent_window " + std::string(window), std::string("title Open"), std::string("modal True"),
              "folder '" + folder.path() + "\\x00'", std::string("filter WAV: *.[wW][aA][vV]\n"),
              std::string("filter All files: *\n")})
            EXPECT_NE(asked.find(line), std::string::npos) << line << " in\n" << asked;
        expectAudioFilter(globsAfter(asked, "filter Audio files: "));
        EXPECT_EQ(globsAfter(asked, "current_filter Audio files: "),
                  globsAfter(asked, "filter Audio files: "));
    }

    // The editor closes while the chooser is open.
    std::ofstream(answer) << "0\n" << picked;
    EXPECT_TRUE(pressNoteKeyWithoutWaiting());
    view_->removed();
    view_->release();
    view_ = nullptr;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (contentsOf(record).find("closed /org/freedesktop/portal/desktop/request/") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        poll(nullptr, 0, 20);
    EXPECT_NE(contentsOf(record).find("closed /org/freedesktop/portal/desktop/request/"), std::string::npos);
    EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file("a.wav")}}));
}

// The chooser opens in the slot's folder: a portal whose FileChooser ignores the folder (before version 4)
// gives way to a chooser program that opens there, where one is installed; else it serves anyway.
TEST_F(EditorX11, TheNoteKeyOpensTheChooserInTheSlotsFolder) {
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "portal.wav", "program.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    const std::string record = folder.file("record.txt"), answer = folder.file("answer.txt");
    const std::string bin = folder.makeFolder("bin"), arguments = folder.file("arguments.txt");
    std::ofstream(answer) << "0\nfile://" << folder.path() << "/portal.wav";
    writeStandInChooser(bin, "zenity", arguments, folder.file("program.wav"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());

    const struct {
        int version;
        bool program; // the stand-in zenity on PATH
        const char* expected;
    } cases[] = {{4, true, "portal.wav"}, {3, true, "program.wav"}, {3, false, "portal.wav"}};
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version) + (c.program ? " with zenity" : " without"));
        StandInPortal portal(record, answer, c.version);
        ASSERT_TRUE(portal.ready());
        const ScopedEnvironment withPrograms({{"PATH", c.program ? bin + ":" + path : bin + "-none"}});
        std::filesystem::remove(record);
        std::filesystem::remove(arguments);
        EXPECT_TRUE(pressNoteKeyWithoutWaiting());
        frame_.pump(std::chrono::milliseconds(1500));
        EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file(c.expected)}}));
        const bool byPortal = std::string(c.expected) == "portal.wav";
        EXPECT_EQ(std::filesystem::exists(record), byPortal);
        EXPECT_EQ(std::filesystem::exists(arguments), !byPortal);
        if (byPortal)
            EXPECT_NE(contentsOf(record).find("folder '" + folder.path() + "\\x00'"), std::string::npos);
        else
            EXPECT_NE(contentsOf(arguments).find("--filename=" + folder.path() + "/\n"), std::string::npos);
    }
}

// With both chooser programs and no portal, KDE's own comes first on KDE, zenity elsewhere; both open in
// the slot's folder.
TEST_F(EditorX11, OnKdeTheNoteKeyAsksKdialogFirst) {
    host::testing::TemporaryFolder folder;
    for (const char* name : {"a.wav", "zenity.wav", "kdialog.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    const std::string bin = folder.makeFolder("bin");
    for (const char* program : {"zenity", "kdialog"})
        writeStandInChooser(bin, program, folder.file(std::string(program) + ".txt"),
                            folder.file(std::string(program) + ".wav"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const ScopedEnvironment withPrograms({{"PATH", bin + ":" + path}});
    ASSERT_TRUE(instance_->restoreState(host::testing::stateWithSlots({{0, folder.file("a.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());

    const struct {
        std::string desktop;
        std::string program;
    } cases[] = {{"KDE", "kdialog"}, {"ubuntu:GNOME", "zenity"}, {"X-Work:kde", "kdialog"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.desktop);
        const ScopedEnvironment onDesktop({{"XDG_CURRENT_DESKTOP", c.desktop}});
        for (const char* program : {"zenity", "kdialog"})
            std::filesystem::remove(folder.file(std::string(program) + ".txt"));
        EXPECT_TRUE(pressNoteKeyWithoutWaiting());
        frame_.pump(std::chrono::milliseconds(1500));
        EXPECT_EQ(savedState(), host::testing::stateWithSlots({{0, folder.file(c.program + ".wav")}}));
        const std::string other = c.program == "zenity" ? "kdialog" : "zenity";
        EXPECT_FALSE(std::filesystem::exists(folder.file(other + ".txt")));
        const std::string asked = contentsOf(folder.file(c.program + ".txt"));
        EXPECT_NE(asked.find(c.program == "zenity" ? "--filename=" + folder.path() + "/\n"
                                                   : "--getopenfilename\n" + folder.path() + "/\n"),
                  std::string::npos)
            << asked;
    }
}

// Our host program shows the same in a window of its own.
TEST_F(EditorX11, TheHostProgramsScreenshotIsWhatTheCompositorDraws) {
    const PixelImage expected = compositorPicture([](IGraphics&) {});
    host::testing::TemporaryFolder folder;
    const std::string png = folder.file("editor.png");
    const host::testing::ChildResult child = host::testing::runChildProcess(
        host::testing::hostProgramPath(), {"screenshot", host::testing::pluginModulePath(), png});
    ASSERT_EQ(child.exitCode, 0) << child.output;
    std::ifstream file(png, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    EXPECT_EQ(differingPixels(DecodePng(bytes.data(), bytes.size()), expected), 0);
}

} // namespace

// A right press on a panel offers the slot's own items in the host's menu of the editor (no parameter),
// by what the slot holds. Show in Folder asks the file manager on the session bus (a stand-in here) to
// show the file, or the folder of a missing one, and without a bus runs xdg-open on the folder; Locate
// File… asks the desktop's chooser for the missing file; Clear Slot empties the slot, and the host hears
// of it. The items are picked after their popup returned, as a host with an asynchronous menu does.
TEST_F(EditorX11, ARightPressOnAPanelOffersTheSlotsItemsInTheHostsMenuAndEachDoesItsJob) {
    ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr)
        << "no session bus (runs under dbus-run-session)";
    host::testing::TemporaryFolder folder;
    ASSERT_TRUE(
        host::testing::writeTestSample(folder.file("a b.wav"), host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->restoreState(
        host::testing::stateWithSlots({{0, folder.file("a b.wav")}, {1, folder.file("gone.wav")}})));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    ASSERT_NO_FATAL_FAILURE(open());
    host::RecordingComponentHandler& handler = instance_->componentHandler();
    const auto menuOf = [&](int slot) {
        const IRECT r = SlotPanels::PanelRect(slot);
        const size_t before = handler.menus().size();
        click(static_cast<int>(r.L) + 10, static_cast<int>(r.T) + 20, Button3);
        EXPECT_TRUE(pumpUntil([&] { return handler.menus().size() > before; })) << "no menu for " << slot;
        const auto menus = handler.menus();
        EXPECT_FALSE(menus.empty() || menus.back().param.has_value());
        if (!menus.empty())
            EXPECT_EQ(std::make_pair(menus.back().menu->popupX(), menus.back().menu->popupY()),
                      std::make_pair(static_cast<int>(r.L) + 10, static_cast<int>(r.T) + 20));
        return menus.empty() ? host::ComPtr<host::RecordingContextMenu>() : menus.back().menu;
    };
    const auto loaded = menuOf(0), missing = menuOf(1), empty = menuOf(2);
    ASSERT_TRUE(loaded && missing && empty);
    using Titles = std::vector<std::string>;
    EXPECT_EQ(loaded->titles(), (Titles{"Show in Folder", "Clear Slot"}));
    EXPECT_EQ(missing->titles(), (Titles{"Locate File\u2026", "Show in Folder", "Clear Slot"}));
    EXPECT_TRUE(empty->titles().empty());
    EXPECT_TRUE(empty->poppedUp());

    const std::string record = folder.file("record.txt");
    const auto recorded = [&](const std::string& line) {
        return pumpUntil([&] { return contentsOf(record).find(line + "\n") != std::string::npos; });
    };
    {
        StandInService fileManager({"/usr/bin/python3", TESSIVAR_STAND_IN_FILE_MANAGER, record});
        ASSERT_TRUE(fileManager.ready());
        EXPECT_EQ(loaded->pick("Show in Folder"), kResultOk);
        EXPECT_TRUE(recorded("ShowItems file://" + folder.path() + "/a%20b.wav []")) << contentsOf(record);
        EXPECT_EQ(missing->pick("Show in Folder"), kResultOk);
        EXPECT_TRUE(recorded("ShowFolders file://" + folder.path() + "/ []")) << contentsOf(record);
    }
    const std::string bin = folder.makeFolder("bin");
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const ScopedEnvironment withStandIns({{"PATH", bin + ":" + path}});
    {
        const ScopedEnvironment withoutBus(kNoSessionBus);
        std::ofstream(bin + "/xdg-open")
            << "#!/bin/sh\nprintf 'xdg-open %s\\n' \"$@\" >> '" << record << "'\n";
        std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
        EXPECT_EQ(loaded->pick("Show in Folder"), kResultOk);
        EXPECT_TRUE(recorded("xdg-open " + folder.path() + "/")) << contentsOf(record);

        writeStandInChooser(bin, "zenity", folder.file("arguments.txt"), folder.file("a b.wav"));
        EXPECT_EQ(missing->pick("Locate File\u2026"), kResultOk);
        frame_.pump(std::chrono::milliseconds(1500));
    }
    const int dirty = handler.dirtyMarks();
    EXPECT_EQ(loaded->pick("Clear Slot"), kResultOk);
    EXPECT_EQ(handler.dirtyMarks(), dirty + 1);
    EXPECT_EQ(savedState(), host::testing::stateWithSlots({{1, folder.file("a b.wav")}}));
    EXPECT_EQ(instance_->slotStatuses()[0], vst3::ISlotStatus::kEmpty);
}
