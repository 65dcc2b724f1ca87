// A stand-in for the audio-file library (sndfile.dll, libsndfile.so.1) that lacks sf_read_double: the
// plug-in must call it the wrong version.
#include <stddef.h>

#ifdef _WIN32
#define FAKE_EXPORT __declspec(dllexport)
#define FAKE_OPEN sf_wchar_open
#else
#define FAKE_EXPORT __attribute__((visibility("default")))
#define FAKE_OPEN sf_open
#endif

FAKE_EXPORT void* FAKE_OPEN(const void* path, int mode, void* info) {
    (void)path;
    (void)mode;
    (void)info;
    return NULL;
}

FAKE_EXPORT int sf_close(void* file) {
    (void)file;
    return 0;
}
