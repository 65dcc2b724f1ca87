#pragma once
// What the editor shows of a loaded file: its waveform reduced to the lowest and highest value of each of
// a fixed number of columns, and the facts of the file it needs to say. Made on the loader thread with the
// sample, immutable afterwards but for the count of its holders, shared with the editor.
#include "Sample.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct SampleOverview {
    // Enough columns that a panel drawn at any scale finds two or more per pixel column.
    static constexpr int kColumns = 1024;

    int sampleRate = 0;
    int channels = 0;
    int64_t frames = 0;
    int format = 0;                                         // SF_INFO.format
    SampleValues::Width held = SampleValues::Width::Double; // the width its values are held in
    size_t bytes = 0;                                       // the memory its values take
    // Slots holding the sound now, in every instance of the process (the sound's one copy is theirs).
    mutable std::atomic<int> holders{0};
    // One entry per column (fewer than kColumns for a file of fewer frames), over the channels that play
    // (the first two); each column covers frames [c * frames / n, (c + 1) * frames / n).
    std::vector<float> low, high;
};

// [loader] The overview of a decoded sample; null only when its memory cannot be had. The one place that
// reads the sample's values for the editor.
std::shared_ptr<const SampleOverview> makeSampleOverview(const Sample& sample);
