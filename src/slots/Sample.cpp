#include "Sample.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Elements of a frames x channels buffer, or -1 when the product does not fit in memory sizes.
int64_t elementCount(int64_t frames, int channels) {
    if (frames < 0 || channels <= 0) return -1;
    constexpr int64_t kMaxElements = static_cast<int64_t>(std::min<uint64_t>(
        std::numeric_limits<int64_t>::max(), std::numeric_limits<size_t>::max() / sizeof(double)));
    if (frames > kMaxElements / channels) return -1;
    return frames * channels;
}

} // namespace

std::unique_ptr<Sample> decodeAudioFile(const WideString& path) {
    const AudioFileLibrary* library = boundAudioFileLibrary();
    if (!library) return nullptr;

    auto sample = std::unique_ptr<Sample>(new (std::nothrow) Sample);
    if (!sample) return nullptr;
    // The library wants a zero format field when opening for reading.
    SNDFILE* file = library->open(platform::toNativePath(path).c_str(), SFM_READ, &sample->info);
    if (!file) return nullptr;

    const int64_t count = elementCount(sample->info.frames, sample->info.channels);
    if (count > 0) sample->samples.reset(new (std::nothrow) double[static_cast<size_t>(count)]);
    if (count < 0 || (count > 0 && !sample->samples)) {
        library->close(file);
        return nullptr;
    }
    const int64_t itemsRead = count > 0 ? library->read(file, sample->samples.get(), count) : 0;
    library->close(file);

    // A short read (truncated file) ends the playable length at the last complete frame.
    sample->frames =
        itemsRead >= count ? sample->info.frames : std::max<int64_t>(itemsRead, 0) / sample->info.channels;
    return sample;
}
