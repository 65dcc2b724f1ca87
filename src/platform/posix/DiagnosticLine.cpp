/*
 * Writes one line of text to standard error as UTF-8.
 */
#include "platform/DiagnosticLine.h"

#include <cstdio>

namespace platform {

void writeDiagnosticLine(const WideString& text) {
    std::fprintf(stderr, "%s\n", toUtf8(text).c_str());
}

} // namespace platform
