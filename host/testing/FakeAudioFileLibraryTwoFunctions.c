// A stand-in for sndfile.dll that lacks sf_read_double: the plug-in must call it the wrong version.
#include <stddef.h>

__declspec(dllexport) void* sf_wchar_open(const void* path, int mode, void* info) {
    (void)path;
    (void)mode;
    (void)info;
    return NULL;
}

__declspec(dllexport) int sf_close(void* file) {
    (void)file;
    return 0;
}
