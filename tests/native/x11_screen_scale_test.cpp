// The screen's scale from what X11 desktops announce: Xft.dpi among the X resources, and the XSETTINGS
// manager's Xft/DPI or Gdk/WindowScalingFactor; nothing (0) where they say nothing sensible.
#include "framework/graphics/X11ScreenScale.h"
#include "xsettings_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xsettings::Setting;

TEST(X11ScreenScale, FromTheResourcesXftDpi) {
    const struct {
        const char* resources;
        float scale;
    } cases[] = {
        {"Xft.dpi:\t192\n", 2.f},
        {"Xcursor.size:\t48\nXft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", 1.5f},
        {"Xft.dpi: 96", 1.f},                     // no line end
        {"Xft.dpi:\t96\nXft.dpi:\t120\n", 1.25f}, // the last one stands
        {"*.dpi:\t192\nXft.dpix:\t192\n", 0.f},
        {"Xft.dpi:\tlarge\n", 0.f},
        {"Xft.dpi:\t\n", 0.f},
        {"Xft.dpi:\t0\n", 0.f},
        {"Xft.dpi:\t-96\n", 0.f},
        {"Xft.dpi:\t96000\n", 0.f},
        {"", 0.f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(x11::scaleFromResources(c.resources), c.scale) << c.resources;
}

TEST(X11ScreenScale, FromTheXSettingsXftDpiElseTheWindowScalingFactor) {
    const Setting theme{Setting::kString, "Net/ThemeName", 0, "Adwaita"};
    const Setting colour{Setting::kColor, "Gtk/Color", 0, ""};
    const Setting dpi144{Setting::kInteger, "Xft/DPI", 144 * 1024, ""};
    const Setting twice{Setting::kInteger, "Gdk/WindowScalingFactor", 2, ""};
    const Setting noDpi{Setting::kInteger, "Xft/DPI", -1, ""}; // GNOME's "not set"
    const struct {
        std::vector<Setting> settings;
        float scale;
    } cases[] = {
        {{theme, dpi144, colour}, 1.5f}, {{twice, theme}, 2.f},  {{twice, dpi144}, 1.5f},
        {{noDpi, twice}, 2.f},           {{theme, colour}, 0.f}, {{}, 0.f},
    };
    for (const auto& c : cases)
        for (const bool bigEndian : {false, true}) {
            const std::vector<uint8_t> data = xsettings::data(c.settings, bigEndian);
            EXPECT_FLOAT_EQ(x11::scaleFromXSettings(data.data(), data.size()), c.scale)
                << c.settings.size() << " settings, big-endian " << bigEndian;
        }
}

TEST(X11ScreenScale, BrokenXSettingsSayNothing) {
    const std::vector<uint8_t> whole = xsettings::data(
        {{Setting::kString, "Net/ThemeName", 0, "Adwaita"}, {Setting::kInteger, "Xft/DPI", 192 * 1024, ""}});
    ASSERT_FLOAT_EQ(x11::scaleFromXSettings(whole.data(), whole.size()), 2.f);
    // Cut anywhere before the last setting's value ends: nothing is read past the end.
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
        EXPECT_FLOAT_EQ(x11::scaleFromXSettings(cut.data(), cut.size()), 0.f) << size;
    }
    std::vector<uint8_t> badOrder = whole;
    badOrder[0] = 2;
    EXPECT_FLOAT_EQ(x11::scaleFromXSettings(badOrder.data(), badOrder.size()), 0.f);
    std::vector<uint8_t> badType = whole;
    badType[12] = 9; // the first setting's type
    EXPECT_FLOAT_EQ(x11::scaleFromXSettings(badType.data(), badType.size()), 0.f);
}

} // namespace
