#include "platform/DiagnosticLine.h"

#include <windows.h>

namespace platform {

void writeDiagnosticLine(const WideString& text) {
    OutputDebugStringW(reinterpret_cast<const wchar_t*>((text + u"\n").c_str()));
}

} // namespace platform
