#pragma once
// The audio-file library (libsndfile), loaded at run time from beside the plug-in module (on Linux, else
// the system's own). Only its
// declarations that we call are repeated here; the plug-in is not linked against it.
#include "platform/AudioFileLibraryName.h"

#include <cstdint>

// libsndfile's file information record, field for field.
struct SF_INFO {
    int64_t frames;
    int samplerate;
    int channels;
    int format;
    int sections;
    int seekable;
};
struct SNDFILE_tag;
using SNDFILE = SNDFILE_tag;
constexpr int SFM_READ = 0x10;

struct AudioFileLibrary {
    using OpenFn = SNDFILE* (*)(const platform::NativePathChar* path, int mode, SF_INFO* info);
    using CloseFn = int (*)(SNDFILE* file);
    using ReadFn = int64_t (*)(SNDFILE* file, double* buffer, int64_t items);

    OpenFn open = nullptr;
    CloseFn close = nullptr;
    ReadFn read = nullptr;
};

// [UI] Binds the library once per process: later calls return at once. A failure is told to the user
// once, in a message box (on Linux on standard error), and leaves the library unbound for the rest of the
// process.
void bindAudioFileLibrary();

// The complete binding, or null when the library is not (or not completely) bound.
const AudioFileLibrary* boundAudioFileLibrary();
