#include "LibraryFiles.h"

#include "platform/DynamicLibrary.h"
#include "slots/AudioFileLibrary.h"
#include "testing/PluginTestSupport.h"

#include <algorithm>

namespace libraryfiles {

namespace {

struct Functions {
    AudioFileLibrary::OpenFn open = nullptr;
    AudioFileLibrary::CloseFn close = nullptr;
    AudioFileLibrary::ReadFn read = nullptr;
    int64_t (*writeFrames)(SNDFILE*, const double*, int64_t) = nullptr;
};

const Functions& functions() {
    static const Functions bound = [] {
        Functions f;
        platform::LibraryHandle library =
            platform::loadLibrary(platform::fromUtf8(host::testing::programFolder() + "sndfile.dll"));
        if (!library) return f;
        f.open =
            reinterpret_cast<AudioFileLibrary::OpenFn>(platform::librarySymbol(library, "sf_wchar_open"));
        f.close = reinterpret_cast<AudioFileLibrary::CloseFn>(platform::librarySymbol(library, "sf_close"));
        f.read =
            reinterpret_cast<AudioFileLibrary::ReadFn>(platform::librarySymbol(library, "sf_read_double"));
        f.writeFrames = reinterpret_cast<int64_t (*)(SNDFILE*, const double*, int64_t)>(
            platform::librarySymbol(library, "sf_writef_double"));
        return f; // the library stays loaded for the rest of the program
    }();
    return bound;
}

SNDFILE* open(const std::string& path, int mode, SF_INFO& info) {
    return functions().open(platform::toNativePath(platform::fromUtf8(path)).c_str(), mode, &info);
}

} // namespace

bool available() {
    const Functions& f = functions();
    return f.open && f.close && f.read && f.writeFrames;
}

bool write(const std::string& path, int format, int channels, const std::vector<double>& values) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = open(path, kWriteMode, info);
    if (!file) return false;
    // In blocks: the Vorbis encoder overruns its stack when handed many frames at once.
    constexpr int64_t kBlock = 4096;
    const auto frames = static_cast<int64_t>(values.size()) / channels;
    bool ok = true;
    for (int64_t at = 0; ok && at < frames; at += kBlock) {
        const int64_t n = std::min(kBlock, frames - at);
        ok = functions().writeFrames(file, values.data() + at * channels, n) == n;
    }
    return functions().close(file) == 0 && ok;
}

Decoded readAll(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = open(path, SFM_READ, info);
    if (!file) return {};
    Decoded decoded;
    decoded.channels = info.channels;
    decoded.interleaved.resize(static_cast<size_t>(info.frames * info.channels));
    const int64_t items = functions().read(file, decoded.interleaved.data(), info.frames * info.channels);
    decoded.interleaved.resize(static_cast<size_t>(std::max<int64_t>(items, 0)));
    functions().close(file);
    return decoded;
}

} // namespace libraryfiles
