#pragma once
// Threads of the module that may outlive whoever started them: a chooser that is still being ended or
// disconnected after the editor has closed. Before the module unloads, each is asked to stop and joined,
// so that no thread runs the module's code once it is gone. Linux only.
#include <functional>

namespace platform {

// [any] Runs `work` on a thread of its own with every signal blocked (the host's signal handlers run on
// the host's threads). `stop` is called, on another thread, if the module unloads while `work` runs; it
// makes `work` return soon. False when no thread can start (nothing runs then).
bool runInBackground(std::function<void()> work, std::function<void()> stop);

} // namespace platform
