#pragma once
// The platform's sample file chooser as the button actions use it.
#include "platform/WideString.h"

#include <optional>

// [UI] On Windows the file-open dialog, opened in the folder of `currentPath`; elsewhere there is no
// dialog and nothing is picked.
std::optional<WideString> chooseSampleFileFrom(const WideString& currentPath);
