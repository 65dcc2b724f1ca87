#pragma once
// Running another program (a desktop's file chooser) beside the host: found on PATH, its arguments given
// as they are, never through a shell. It starts with default signal dispositions and no signal blocked,
// whatever the host's thread has; a thread of ours collects what it prints and sees it end, so the
// host's UI thread never waits for it, and a host that reaps its children (a SIGCHLD handler, or SIGCHLD
// ignored) loses us nothing but the exit status. It is signalled through a pidfd, never by a pid that
// another process may have taken over. Linux only: on Windows the desktop's dialogs are in-process.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How long a program that is asked to end (SIGTERM) has before it is killed (SIGKILL).
constexpr std::chrono::milliseconds kChildEndingBound{500};

struct ChildEnding {
    enum class How {
        kExited,    // `code` is its exit status
        kSignalled, // `code` is the signal that ended it
        kUnknown,   // the host reaped it first: only what it printed is known
    };
    How how = How::kUnknown;
    int code = 0;
    std::string output; // its standard output
    std::string errors; // its standard error
};

// Whether `program` is an executable file on PATH, where ChildProgram::start would find it.
bool programInstalled(const std::string& program);

class ChildProgram {
  public:
    // [UI] Started, or null when the program is not there or cannot start. It gets the host's
    // environment, where `environment` ("NAME=value" each) replaces what the host has of those names.
    static std::unique_ptr<ChildProgram> start(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               const std::vector<std::string>& environment = {});
    // [UI] A program that still runs is asked to end (SIGTERM) and killed kChildEndingBound later if it
    // has not; none of that waits.
    ~ChildProgram();
    ChildProgram(const ChildProgram&) = delete;
    ChildProgram& operator=(const ChildProgram&) = delete;

    // Readable once the program has ended and ending() holds how.
    int descriptor() const;
    // [UI] How the program ended, or nothing while it runs.
    std::optional<ChildEnding> ending() const;

    struct Shared;

  private:
    explicit ChildProgram(std::shared_ptr<Shared> shared) : mShared(std::move(shared)) {}
    std::shared_ptr<Shared> mShared;
};

} // namespace platform
