// Holds modules loaded as a host holds a plug-in, for the installer's tests:
//   hold_module <held event> <release event> <module>...
// loads every module, sets the event named first (or exits with 1 when one does not load), then waits
// for the event named second.
#include <windows.h>

#include <shellapi.h>

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (!argv || argc < 4) return 2;
    for (int i = 3; i < argc; ++i)
        if (!LoadLibraryW(argv[i])) return 1;
    HANDLE held = OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[1]);
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, argv[2]);
    if (!held || !release) return 2;
    SetEvent(held);
    WaitForSingleObject(release, INFINITE);
    return 0;
}
