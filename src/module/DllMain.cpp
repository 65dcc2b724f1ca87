// The Windows library entry point of both modules: it records the module's instance handle, by which the
// plug-in finds its own file (the audio-file library beside it) and its embedded resources.
#include "platform/ModuleFile.h"

#include <windows.h>

// [module attach]
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) platform::rememberModuleHandle(instance);
    return TRUE;
}
