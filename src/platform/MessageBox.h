#pragma once
#include "WideString.h"

namespace platform {

// A modal box with one OK button and no owner window; returns once dismissed. Without a desktop the
// text goes to the error stream instead.
void showMessageBox(const WideString& caption, const WideString& text);

} // namespace platform
