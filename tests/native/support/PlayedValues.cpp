#include "PlayedValues.h"

#include <algorithm>

namespace testaudio {

namespace {
double valueAt(const SampleValues& values, int c, int64_t f) {
    switch (values.width()) {
    case SampleValues::Width::Int16:
        return values.shorts(c)[f] * SampleValues::kInt16Step;
    case SampleValues::Width::Float:
        return values.floats(c)[f];
    case SampleValues::Width::Double:
        break;
    }
    return values.doubles(c)[f];
}
} // namespace

std::vector<double> playedValues(const Sample& sample) {
    const SampleValues& values = sample.values;
    std::vector<double> out;
    for (int64_t f = 0; f < sample.frames; ++f)
        for (int c = 0; c < values.channels(); ++c)
            out.push_back(valueAt(values, c, f));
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
