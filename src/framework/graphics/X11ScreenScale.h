#pragma once
// The screen's scale as X11 desktops announce it (1 = 96 dpi), read from what they publish: the X
// resources on the root window (RESOURCE_MANAGER, "Xft.dpi: 192") and the XSETTINGS manager's settings
// (Xft/DPI in 1024ths of a dpi, Gdk/WindowScalingFactor). Portable: only the reading of the properties
// needs the server.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace x11 {

// Xft.dpi of a resource list (one "name: value" a line), as a scale; 0 without one (or a senseless one).
float scaleFromResources(std::string_view resources);

// Xft/DPI of an XSETTINGS property, else Gdk/WindowScalingFactor, as a scale; 0 without either, or when
// the data is not well formed.
float scaleFromXSettings(const uint8_t* data, size_t size);

} // namespace x11
