#include "platform/ChildProgram.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace platform {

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

ChildProgram startChildProgram(const std::string& program, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool started = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (!started) {
        close(pipeEnds[0]);
        return {};
    }
    fcntl(pipeEnds[0], F_SETFL, fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    return {pid, pipeEnds[0]};
}

bool readChildOutput(const ChildProgram& child, std::string& into) {
    for (char buffer[4096];;) {
        const ssize_t got = read(child.output, buffer, sizeof buffer);
        if (got > 0) {
            into.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK); // nothing more for now; else the end
    }
}

int finishChildProgram(ChildProgram& child) {
    if (child.output >= 0) close(child.output);
    child.output = -1;
    int status = 0;
    const bool ended = child.pid > 0 && waitpid(child.pid, &status, 0) == child.pid;
    child.pid = -1;
    return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stopChildProgram(ChildProgram& child) {
    if (child.pid > 0) kill(child.pid, SIGTERM);
    finishChildProgram(child);
}

} // namespace platform
