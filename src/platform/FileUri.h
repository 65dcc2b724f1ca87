#pragma once
// Files as the desktop names them to other programs (its file chooser, a drag from the file manager): a
// file URI on this machine ("file:///home/me/a%20b.wav" or "file://localhost/..."), percent-encoded UTF-8.
#include <optional>
#include <string>

namespace platform {

// The path the URI names, as the file name's bytes (UTF-8 or not: see fromFileNameBytes); nothing for
// another scheme or host, a malformed escape or an encoded NUL (it would cut the path short).
std::optional<std::string> localPathOfFileUri(const std::string& uri);
// The file URI of an absolute path given as its file name's bytes: every byte but letters, digits, '/'
// and "-._~" percent-encoded.
std::string fileUriOf(const std::string& path);

} // namespace platform
