#include "platform/MessageBox.h"

#include <windows.h>

namespace platform {

void showMessageBox(const WideString& caption, const WideString& text) {
    MessageBoxW(nullptr, reinterpret_cast<const wchar_t*>(text.c_str()),
                reinterpret_cast<const wchar_t*>(caption.c_str()), MB_OK);
}

} // namespace platform
