#pragma once
// Files as the desktop names them to other programs (its file chooser, a drag from the file manager): a
// file URI on this machine ("file:///home/me/a%20b.wav" or "file://localhost/..."), percent-encoded UTF-8.
#include <optional>
#include <string>

namespace platform {

// The path the URI names, as UTF-8; nothing for another scheme or host, a malformed escape, an encoded
// NUL (it would cut the path short) or bytes that are no UTF-8 (no name we could open again).
std::optional<std::string> localPathOfFileUri(const std::string& uri);

} // namespace platform
