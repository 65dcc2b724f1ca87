#pragma once
// Windows paths without the 260-character limit.
#include "WideString.h"

namespace platform {

// The extended-length form of an absolute Windows path: "C:\a\b" as "\\?\C:\a\b", "\\server\share\a" as
// "\\?\UNC\server\share\a". That form is passed to the file system as it is, so what Windows would
// otherwise do to a path is done here: '/' becomes '\', empty and "." parts go, ".." takes off the part
// before it (never the drive or the share), and parts lose their trailing dots and spaces. A path already
// in a device or extended form, and a relative one, comes back unchanged.
WideString toLongPathForm(const WideString& path);

} // namespace platform
