#include "SampleOverview.h"

#include <algorithm>
#include <limits>
#include <new>

namespace {

// Lowest and highest of `count` values at `in` (16-bit integers, floats or doubles), folded into low and
// high; four running pairs keep the loop free of a chain of dependent comparisons.
template <typename Value> void extremes(const Value* in, int64_t count, double& low, double& high) {
    Value lo[4] = {in[0], in[0], in[0], in[0]}, hi[4] = {in[0], in[0], in[0], in[0]};
    int64_t i = 0;
    for (; i + 4 <= count; i += 4)
        for (int k = 0; k < 4; ++k) {
            lo[k] = in[i + k] < lo[k] ? in[i + k] : lo[k];
            hi[k] = in[i + k] > hi[k] ? in[i + k] : hi[k];
        }
    for (; i < count; ++i) {
        lo[0] = in[i] < lo[0] ? in[i] : lo[0];
        hi[0] = in[i] > hi[0] ? in[i] : hi[0];
    }
    low = std::min<double>(low, std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3])));
    high = std::max<double>(high, std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3])));
}

// Frames [first, end) of every kept run (the channels that play).
void extremesOfFrames(const SampleValues& values, int64_t first, int64_t end, double& low, double& high) {
    for (int c = 0; c < values.channels(); ++c) {
        switch (values.width()) {
        case SampleValues::Width::Int16: {
            double lowest = 32767.0, highest = -32768.0;
            extremes(values.shorts(c) + first, end - first, lowest, highest);
            low = std::min(low, lowest * SampleValues::kInt16Step);
            high = std::max(high, highest * SampleValues::kInt16Step);
            break;
        }
        case SampleValues::Width::Float:
            extremes(values.floats(c) + first, end - first, low, high);
            break;
        case SampleValues::Width::Double:
            extremes(values.doubles(c) + first, end - first, low, high);
            break;
        }
    }
}

} // namespace

std::shared_ptr<const SampleOverview> makeSampleOverview(const Sample& sample) {
    try {
        auto overview = std::make_shared<SampleOverview>();
        overview->sampleRate = sample.info.samplerate;
        overview->channels = sample.channels();
        overview->frames = sample.frames;
        overview->format = sample.info.format;
        overview->held = sample.values.width();
        overview->bytes = sample.values.bytes();
        const int64_t columns = std::min<int64_t>(SampleOverview::kColumns, sample.frames);
        if (columns <= 0 || sample.values.channels() <= 0) return overview;
        overview->low.resize(static_cast<size_t>(columns));
        overview->high.resize(static_cast<size_t>(columns));
        for (int64_t c = 0; c < columns; ++c) {
            const int64_t first = c * sample.frames / columns, end = (c + 1) * sample.frames / columns;
            double low = std::numeric_limits<double>::infinity(), high = -low;
            extremesOfFrames(sample.values, first, end, low, high);
            overview->low[static_cast<size_t>(c)] = static_cast<float>(low);
            overview->high[static_cast<size_t>(c)] = static_cast<float>(high);
        }
        return overview;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
