#include "platform/ChildProgram.h"

#include "platform/BackgroundThread.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>

// The C library may not wrap them yet; the numbers are the same on every architecture.
#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef SYS_pidfd_send_signal
#define SYS_pidfd_send_signal 424
#endif
#ifndef P_PIDFD
#define P_PIDFD 3
#endif

extern char** environ;

namespace platform {

struct ChildProgram::Shared {
    Shared() : ended(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Shared() {
        if (ended >= 0) close(ended);
        if (stop >= 0) close(stop);
    }
    static void raise(int eventFd) {
        const uint64_t one = 1;
        while (write(eventFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    std::mutex mutex;
    std::optional<ChildEnding> ending;
    const int ended; // readable once `ending` is set
    const int stop;  // readable once the owner has let go
};

namespace {

using Clock = std::chrono::steady_clock;

// What is kept of each stream: a path is short, and a program may print warnings without end.
constexpr size_t kKeptBytes = 1 << 20;
// Without a pidfd: how often a program whose output has ended is looked at until it has ended too.
constexpr int kEndPollMs = 50;

struct Process {
    pid_t pid = -1;
    int pidfd = -1;               // -1 on a kernel without pidfds (before Linux 5.3)
    int output = -1, errors = -1; // read ends, non-blocking; -1 once at their end
};

// Appends what `fd` holds now; at its end closes it and sets it to -1.
void drain(int& fd, std::string& into) {
    for (char buffer[4096]; fd >= 0;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer,
                        std::min(static_cast<size_t>(got), kKeptBytes - std::min(kKeptBytes, into.size())));
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            close(fd);
            fd = -1;
        }
    }
}

// Only our own program: through its pidfd. Without one, by its pid only while it holds its output open,
// which a process that has ended (and whose pid may have gone to another) no longer does.
void signal(const Process& p, int number) {
    if (p.pidfd >= 0)
        syscall(SYS_pidfd_send_signal, p.pidfd, number, nullptr, 0);
    else if (p.output >= 0 || p.errors >= 0)
        kill(p.pid, number);
}

// Reaps the program if it has ended and nobody else reaped it; false while it runs.
bool reap(const Process& p, ChildEnding& ending) {
    siginfo_t info{};
    const int result = p.pidfd >= 0 ? waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(p.pidfd),
                                             &info, WEXITED | WNOHANG)
                                    : waitid(P_PID, static_cast<id_t>(p.pid), &info, WEXITED | WNOHANG);
    if (result != 0) { // ECHILD: the host's SIGCHLD handler took it, or SIGCHLD is ignored
        ending.how = ChildEnding::How::kUnknown;
        return true;
    }
    if (info.si_pid == 0) return false;
    ending.how = info.si_code == CLD_EXITED ? ChildEnding::How::kExited : ChildEnding::How::kSignalled;
    ending.code = info.si_status;
    return true;
}

// [background] Collects the program's output until it ends, then hands over how it ended; once the owner
// lets go, ends it instead: SIGTERM, and SIGKILL kChildEndingBound later.
void watch(const std::shared_ptr<ChildProgram::Shared>& shared, Process p) {
    ChildEnding ending;
    bool ended = false, stopping = false, killed = false;
    Clock::time_point deadline;
    while (!ended) {
        pollfd fds[4];
        nfds_t count = 0;
        for (const int fd : {p.output, p.errors, p.pidfd, stopping ? -1 : shared->stop})
            if (fd >= 0) fds[count++] = {fd, POLLIN, 0};
        int timeout = -1;
        if (stopping)
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count()));
        else if (p.pidfd < 0 && p.output < 0 && p.errors < 0)
            timeout = kEndPollMs;
        if (poll(fds, count, timeout) < 0 && errno != EINTR) break;
        for (nfds_t i = 0; i < count; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == p.output)
                drain(p.output, ending.output);
            else if (fds[i].fd == p.errors)
                drain(p.errors, ending.errors);
            else if (fds[i].fd == p.pidfd)
                ended = reap(p, ending);
            else if (fds[i].fd == shared->stop) {
                stopping = true;
                signal(p, SIGTERM);
                deadline = Clock::now() + kChildEndingBound;
            }
        }
        if (p.pidfd < 0 && p.output < 0 && p.errors < 0) ended = ended || reap(p, ending);
        if (!ended && stopping && Clock::now() >= deadline) {
            if (killed) break; // not even SIGKILL ended it at once (stuck in the kernel): not waited for
            signal(p, SIGKILL);
            killed = true;
            deadline = Clock::now() + kChildEndingBound;
        }
    }
    // What it wrote before it ended (a descendant may hold the pipes open: not waited for).
    drain(p.output, ending.output);
    drain(p.errors, ending.errors);
    for (const int fd : {p.output, p.errors, p.pidfd})
        if (fd >= 0) close(fd);
    if (stopping) return;
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->ending = std::move(ending);
    }
    ChildProgram::Shared::raise(shared->ended);
}

} // namespace

bool programInstalled(const std::string& program) {
    const auto executable = [](const std::string& file) {
        struct stat info {};
        return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0;
    };
    if (program.find('/') != std::string::npos) return executable(program);
    // As posix_spawnp searches: the C library's default without PATH, the current folder for an empty entry.
    const char* variable = std::getenv("PATH");
    const std::string search = variable ? variable : "/bin:/usr/bin";
    for (size_t start = 0;;) {
        const size_t end = search.find(':', start);
        const std::string folder = search.substr(start, end - start);
        if (executable((folder.empty() ? std::string(".") : folder) + "/" + program)) return true;
        if (end == std::string::npos) return false;
        start = end + 1;
    }
}

std::unique_ptr<ChildProgram> ChildProgram::start(const std::string& program,
                                                  const std::vector<std::string>& arguments,
                                                  const std::vector<std::string>& environment) {
    auto shared = std::make_shared<Shared>();
    int output[2], errors[2];
    if (shared->ended < 0 || shared->stop < 0 || pipe2(output, O_CLOEXEC) != 0) return nullptr;
    if (pipe2(errors, O_CLOEXEC) != 0) {
        close(output[0]);
        close(output[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    // Not what the host's thread blocks or ignores (a host that blocks SIGTERM could not end it).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (char** entry = environ; *entry; ++entry) {
        const std::string name = nameOf(*entry);
        if (std::none_of(environment.begin(), environment.end(),
                         [&](const std::string& replaced) { return nameOf(replaced) == name; }))
            envp.push_back(*entry);
    }
    for (const std::string& entry : environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    Process p;
    const bool started =
        posix_spawnp(&p.pid, program.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    close(errors[1]);
    if (!started) {
        close(output[0]);
        close(errors[0]);
        return nullptr;
    }
    // At once, before the program can have ended: a program that shows a window runs for far longer.
    p.pidfd = static_cast<int>(syscall(SYS_pidfd_open, p.pid, 0));
    p.output = output[0], p.errors = errors[0];
    for (const int fd : {p.output, p.errors})
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (!runInBackground([shared, p] { watch(shared, p); }, [shared] { Shared::raise(shared->stop); })) {
        signal(p, SIGKILL);
        for (const int fd : {p.output, p.errors, p.pidfd})
            if (fd >= 0) close(fd);
        return nullptr;
    }
    return std::unique_ptr<ChildProgram>(new ChildProgram(std::move(shared)));
}

ChildProgram::~ChildProgram() {
    Shared::raise(mShared->stop);
}

int ChildProgram::descriptor() const {
    return mShared->ended;
}

std::optional<ChildEnding> ChildProgram::ending() const {
    std::lock_guard<std::mutex> lock(mShared->mutex);
    return mShared->ending;
}

} // namespace platform
