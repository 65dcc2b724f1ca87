#include "platform/MessageBox.h"

#include <cstdio>

namespace platform {

// No desktop toolkit here: the message goes to the error stream.
void showMessageBox(const WideString& caption, const WideString& text) {
    std::fprintf(stderr, "%s: %s\n", toUtf8(caption).c_str(), toUtf8(text).c_str());
}

} // namespace platform
