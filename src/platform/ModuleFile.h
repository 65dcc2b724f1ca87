#pragma once
// Where the code of this module lives on disk.
#include "WideString.h"

namespace platform {

// [module attach] Remembers the handle the loader gave the module (Windows: the DLL's HINSTANCE).
void rememberModuleHandle(void* handle);
// The remembered handle, or null when none was given (a test program, or a host that skipped it).
void* moduleHandle();

// Folder of the module holding this code, ending in the platform's separator; empty on failure.
WideString moduleFolder();

} // namespace platform
