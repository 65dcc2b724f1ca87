// The Linux chooser's own threads, under the sanitizers: a chooser program's ending as a thread of ours
// sees it, and the portal's conversation with a session bus that is silent or not there at all. And Show
// in Folder's thread, where no bus answers.
#include "platform/ChildProgram.h"
#include "platform/FileManager.h"
#include "platform/FileUri.h"
#include "platform/PortalFileChooser.h"
#include "platform/WideString.h"
#include "testing/PluginTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using platform::ChildEnding;

bool readable(int fd, std::chrono::milliseconds limit) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, static_cast<int>(limit.count())) == 1;
}

TEST(ChildProgram, EndingTellsWhatItPrintedAndHowItEnded) {
    const struct {
        const char* script;
        ChildEnding::How how;
        int code;
        const char* output;
        const char* errors;
    } cases[] = {
        {"echo /home/me/kick.wav", ChildEnding::How::kExited, 0, "/home/me/kick.wav\n", ""},
        {"echo 'cannot open display' >&2; exit 1", ChildEnding::How::kExited, 1, "", "cannot open display\n"},
        {"exit 127", ChildEnding::How::kExited, 127, "", ""},
        {"kill -SEGV $$", ChildEnding::How::kSignalled, SIGSEGV, "", ""},
        // Replaced in its environment, the rest kept.
        {"echo \"$DBUS_SESSION_BUS_ADDRESS\" \"$HOME\"", ChildEnding::How::kExited, 0,
         "disabled: /home/host\n", ""},
    };
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere", 1);
    setenv("HOME", "/home/host", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto child =
            platform::ChildProgram::start("sh", {"-c", c.script}, {"DBUS_SESSION_BUS_ADDRESS=disabled:"});
        ASSERT_TRUE(child);
        ASSERT_TRUE(readable(child->descriptor(), std::chrono::seconds(10)));
        const std::optional<ChildEnding> ending = child->ending();
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->how, c.how);
        EXPECT_EQ(ending->code, c.code);
        EXPECT_EQ(ending->output, c.output);
        EXPECT_EQ(ending->errors, c.errors);
    }
    EXPECT_FALSE(platform::ChildProgram::start("no-such-chooser-program", {}));
}

// Letting go waits for nothing; the program is ended by a thread of ours, which the process's exit joins.
TEST(ChildProgram, LettingGoOfARunningProgramWaitsForNothing) {
    auto child = platform::ChildProgram::start("sh", {"-c", "trap '' TERM; exec sleep 60"});
    ASSERT_TRUE(child);
    EXPECT_FALSE(child->ending());
    const auto start = Clock::now();
    child.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
}

// A session bus that takes the connection and never answers gives way after its second; one that is not
// there at once.
TEST(PortalFileRequest, ASilentBusGivesWayAfterItsSecondAndAMissingOneAtOnce) {
    host::testing::TemporaryFolder folder;
    const std::string path = folder.file("bus");
    const int bus = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(bind(bus, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(bus, 16), 0);
    platform::PortalOpenFile open;
    open.folder = "/tmp";

    const struct {
        std::string address;
        platform::PortalFileRequest::State state;
        std::chrono::milliseconds earliest, latest;
    } cases[] = {
        {"unix:path=" + path, platform::PortalFileRequest::State::kBusSilent, platform::kBusAnswerBound,
         platform::kBusAnswerBound + std::chrono::seconds(2)},
        {"unix:path=" + folder.file("none"), platform::PortalFileRequest::State::kAskAnother,
         std::chrono::milliseconds(0), std::chrono::seconds(2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        setenv("DBUS_SESSION_BUS_ADDRESS", c.address.c_str(), 1);
        const auto start = Clock::now();
        auto request = platform::PortalFileRequest::open(open);
        ASSERT_TRUE(request);
        ASSERT_TRUE(readable(request->descriptor(), c.latest));
        EXPECT_GE(Clock::now() - start, c.earliest);
        EXPECT_EQ(request->poll(), c.state);
    }
    // Let go while the bus is silent: nothing waits.
    setenv("DBUS_SESSION_BUS_ADDRESS", cases[0].address.c_str(), 1);
    auto request = platform::PortalFileRequest::open(open);
    ASSERT_TRUE(request);
    const auto start = Clock::now();
    request.reset();
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(50));
    close(bus);
}

} // namespace

// Without a session bus, Show in Folder runs xdg-open (a stand-in on PATH that notes its arguments) on
// the folder of the file, or of a file that is gone, from a thread of ours: the caller never waits.
TEST(FileManager, WithoutASessionBusXdgOpenOpensTheFolder) {
    host::testing::TemporaryFolder folder("tessivar-file-manager");
    const std::string bin = folder.makeFolder("bin"), record = folder.file("record.txt");
    {
        std::ofstream script(bin + "/xdg-open");
        script << "#!/bin/sh\nprintf '%s|\\n' \"$@\" >> '" << record << "'\n";
    }
    chmod((bin + "/xdg-open").c_str(), 0755);
    ASSERT_TRUE(host::testing::writeTestSample(folder.file("a b.wav"), host::testing::makeTestSample(1, 10)));
    const char* path = std::getenv("PATH");
    const std::string oldPath = path ? path : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
    const char* busAddress = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string oldBus = busAddress ? busAddress : "", oldRuntime = runtime ? runtime : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    const auto recorded = [&] {
        std::ifstream in(record);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const auto shows = [&](const std::string& file, const std::string& expected) {
        const auto started = Clock::now();
        platform::showInFileManager(platform::fromUtf8(file));
        EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(100)) << "the caller waited";
        const auto until = Clock::now() + std::chrono::seconds(10);
        while (recorded().find(expected) == std::string::npos && Clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(recorded().find(expected), std::string::npos) << recorded();
    };
    shows(folder.file("a b.wav"), folder.path() + "/|\n");
    shows(folder.file("gone/x.wav"), folder.path() + "/gone/|\n");
    setenv("PATH", oldPath.c_str(), 1);
    if (busAddress) setenv("DBUS_SESSION_BUS_ADDRESS", oldBus.c_str(), 1);
    if (runtime) setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
}

TEST(FileUri, OfAPathEncodesWhatAUriCannotHoldAndReadsBack) {
    const std::string path = "/home/me/a b%\xC3\xA9#?.wav";
    const std::string uri = platform::fileUriOf(path);
    EXPECT_EQ(uri, "file:///home/me/a%20b%25%C3%A9%23%3F.wav");
    EXPECT_EQ(platform::localPathOfFileUri(uri), path);
}
