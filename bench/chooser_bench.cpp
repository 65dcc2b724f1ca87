// What the note key's choosers cost the host's UI thread where they are hardest on it, and how long a
// chooser that ignores SIGTERM outlives the editor. The session bus here takes connections and never
// answers; each request and program is let go of at once, as when the editor closes.
#include "platform/ChildProgram.h"
#include "platform/PortalFileChooser.h"
#include "testing/PluginTestSupport.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A session bus that accepts every connection and never reads from it.
class SilentBus {
  public:
    SilentBus() {
        const std::string path = folder_.file("bus");
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener_, 16);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + path).c_str(), 1);
        acceptor_ = std::thread([this] {
            for (int connection; (connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
                std::lock_guard<std::mutex> lock(mutex_);
                accepted_.push_back(connection);
            }
        });
    }
    ~SilentBus() {
        shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        close(listener_);
        for (const int connection : accepted_)
            close(connection);
    }

  private:
    host::testing::TemporaryFolder folder_;
    int listener_ = -1;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> accepted_;
};

// A note key's press where no portal answers: the request goes out (its thread connects and says Hello).
void BM_PortalRequestWithASilentBus(benchmark::State& state) {
    SilentBus bus;
    platform::PortalOpenFile request;
    request.title = "Open";
    request.folder = "/tmp";
    for (auto _ : state) {
        auto opened = platform::PortalFileRequest::open(request);
        benchmark::DoNotOptimize(opened.get());
    }
}
BENCHMARK(BM_PortalRequestWithASilentBus)->Iterations(200)->Unit(benchmark::kMicrosecond);

// A second later, the chooser program starts; the editor closes and lets go of it.
void BM_ChooserProgramStartedAndLetGo(benchmark::State& state) {
    for (auto _ : state) {
        auto child = platform::ChildProgram::start("sleep", {"60"});
        benchmark::DoNotOptimize(child.get());
    }
}
BENCHMARK(BM_ChooserProgramStartedAndLetGo)->Iterations(200)->Unit(benchmark::kMicrosecond);

std::string contentsOf(const std::string& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// From letting go of a chooser that ignores SIGTERM until it has ended (manual time); "let_go_us": what
// letting go costs the UI thread.
void BM_ChooserThatIgnoresSigtermEndsAfterLettingGo(benchmark::State& state) {
    host::testing::TemporaryFolder folder;
    const std::string started = folder.file("pid");
    double lettingGo = 0;
    for (auto _ : state) {
        std::filesystem::remove(started);
        auto child = platform::ChildProgram::start("sh", {"-c", "trap '' TERM; echo $$ > '" + started +
                                                                    ".new'; mv '" + started + ".new' '" +
                                                                    started + "'; exec sleep 60"});
        while (!std::filesystem::exists(started))
            poll(nullptr, 0, 1);
        const int process = static_cast<int>(syscall(SYS_pidfd_open, std::stoi(contentsOf(started)), 0));
        const auto start = Clock::now();
        child.reset();
        lettingGo += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        pollfd ended{process, POLLIN, 0};
        poll(&ended, 1, 5000);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        close(process);
    }
    state.counters["let_go_us"] = benchmark::Counter(lettingGo, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChooserThatIgnoresSigtermEndsAfterLettingGo)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
