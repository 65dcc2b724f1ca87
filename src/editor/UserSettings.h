#pragma once
// The user's own settings for the editor: kept for each user in a small file of the user's settings folder
// (platform::userSettingsPath), shared by every instance in the process, never in a project's state. Read
// whenever an editor opens, so that a change made in another program shows at the next opening; written
// whenever the user changes one.
#include <cstdint>
#include <string>
#include <string_view>

struct UserSettings {
    bool hearSteps = true; // the file an arrow steps to plays once it is in

    bool operator==(const UserSettings& other) const { return hearSteps == other.hearSteps; }
};

// The file's text: one "name = value" a line.
std::string formatUserSettings(const UserSettings& settings);
// What `text` says; the default for every setting it does not say clearly (a garbled file gives defaults).
UserSettings parseUserSettings(std::string_view text);

namespace user_settings {

// [UI] Reads the file again; defaults where it is missing or cannot be read.
void load();
// [any] The settings now.
UserSettings current();
// [UI] Changes them, for every instance at once, and writes the file; false when it could not be written
// (they stay changed for this session).
bool change(const UserSettings& settings);
// [any] Counts the changes (a load that changed something included), so that open editors can follow.
uint64_t revision();

} // namespace user_settings
