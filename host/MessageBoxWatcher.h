#pragma once
// Finds the message boxes this process shows, reports their caption and text, and presses OK, so that a
// program run without anyone at the screen (tests, batch renders) does not hang on one.
#include <functional>
#include <memory>
#include <string>

namespace host {

struct SeenMessageBox {
    std::string caption; // UTF-8
    std::string text;
};

class MessageBoxWatcher {
  public:
    // onSeen runs on the watcher's own thread, once per box.
    explicit MessageBoxWatcher(std::function<void(const SeenMessageBox&)> onSeen);
    ~MessageBoxWatcher(); // stops watching

    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One line per box for program output: backslashes doubled, line breaks written as \n.
std::string describeMessageBox(const SeenMessageBox& box);

} // namespace host
