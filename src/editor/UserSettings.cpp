#include "UserSettings.h"

#include "platform/UserSettingsFile.h"

#include <atomic>

namespace {

constexpr const char* kProduct = "Tessivar";
constexpr const char* kFileName = "settings.ini";
constexpr size_t kLongestFile = 64 * 1024; // far more than it holds: anything longer is not ours
constexpr std::string_view kHearSteps = "hear-steps";

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::atomic<bool> gHearSteps{UserSettings{}.hearSteps};
std::atomic<uint64_t> gRevision{0};

void take(const UserSettings& settings) {
    if (gHearSteps.exchange(settings.hearSteps, std::memory_order_acq_rel) != settings.hearSteps)
        gRevision.fetch_add(1, std::memory_order_release);
}

WideString settingsPath() {
    return platform::userSettingsPath(kProduct, kFileName);
}

} // namespace

std::string formatUserSettings(const UserSettings& settings) {
    return "# Tessivar's editor settings for this user\n" + std::string(kHearSteps) + " = " +
           (settings.hearSteps ? "on" : "off") + "\n";
}

UserSettings parseUserSettings(std::string_view text) {
    UserSettings settings;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        const size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string_view::npos) continue;
        const std::string_view name = trimmed(line.substr(0, equals)),
                               value = trimmed(line.substr(equals + 1));
        if (name != kHearSteps) continue; // a setting of a later version
        if (value == "on")
            settings.hearSteps = true;
        else if (value == "off")
            settings.hearSteps = false;
    }
    return settings;
}

namespace user_settings {

void load() {
    const WideString path = settingsPath();
    const std::optional<std::string> text =
        path.empty() ? std::nullopt : platform::readSettingsFile(path, kLongestFile);
    take(text ? parseUserSettings(*text) : UserSettings{});
}

UserSettings current() {
    UserSettings settings;
    settings.hearSteps = gHearSteps.load(std::memory_order_acquire);
    return settings;
}

bool change(const UserSettings& settings) {
    take(settings);
    const WideString path = settingsPath();
    return !path.empty() && platform::replaceSettingsFile(path, formatUserSettings(settings));
}

uint64_t revision() {
    return gRevision.load(std::memory_order_acquire);
}

} // namespace user_settings
