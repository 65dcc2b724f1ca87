#include "MessageBoxWatcher.h"

namespace host {

// Native builds show no message boxes (the platform layer prints them), so there is nothing to watch.
struct MessageBoxWatcher::Impl {};

MessageBoxWatcher::MessageBoxWatcher(std::function<void(const SeenMessageBox&)>) : impl_(new Impl) {}

MessageBoxWatcher::~MessageBoxWatcher() = default;

} // namespace host
