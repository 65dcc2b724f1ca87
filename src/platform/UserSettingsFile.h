#pragma once
// A small file of the user's own settings, in the folder the system keeps them in for each user: never
// beside a project, never shared between users.
#include "WideString.h"

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// [any thread] The path of `file` in the settings folder of `product`: Windows %APPDATA%\<product>\<file>,
// elsewhere $XDG_CONFIG_HOME/<product in lower case>/<file>, else ~/.config/<...>/<file> (from $HOME). The
// environment decides, so that another folder can be given (the tests give their own). Empty when it
// names none.
WideString userSettingsPath(const std::string& product, const std::string& file);

// [UI] The contents of `path` when it is a file of at most `limit` bytes that can be read; none otherwise.
std::optional<std::string> readSettingsFile(const WideString& path, size_t limit);

// [UI] Replaces `path` with `contents` at once: written to a file of its own beside it (made with its
// folder, where needed), then renamed over it, so that a reader finds the old file or the new one, never a
// part. Nothing waits for the disk beyond the write itself. False when it could not be written (the old
// file then stays).
bool replaceSettingsFile(const WideString& path, const std::string& contents);

} // namespace platform
