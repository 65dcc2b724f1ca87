#pragma once
// Whether a path names a folder.
#include "WideString.h"

namespace platform {

// [UI|loader] True when `path` names a folder that exists (a link to one included).
bool isFolder(const WideString& path);

} // namespace platform
