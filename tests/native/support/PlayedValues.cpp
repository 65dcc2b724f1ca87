#include "PlayedValues.h"

#include <algorithm>

namespace testaudio {

std::vector<double> playedValues(const Sample& sample) {
    const SampleValues& values = sample.values;
    std::vector<double> out;
    for (int64_t f = 0; f < sample.frames; ++f)
        for (int c = 0; c < values.channels(); ++c)
            out.push_back(values.width() == SampleValues::Width::Float ? values.floats(c)[f]
                                                                       : values.doubles(c)[f]);
    return out;
}

std::vector<double> playedChannels(const std::vector<double>& interleaved, int channels) {
    const int kept = std::min(channels, 2);
    std::vector<double> out;
    for (size_t i = 0; i < interleaved.size(); ++i)
        if (static_cast<int>(i % static_cast<size_t>(channels)) < kept) out.push_back(interleaved[i]);
    return out;
}

} // namespace testaudio
