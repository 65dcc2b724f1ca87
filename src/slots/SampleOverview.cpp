#include "SampleOverview.h"

#include <algorithm>
#include <new>

namespace {

// Lowest and highest of `count` values at `in`; four running pairs keep the loop free of a chain of
// dependent comparisons.
void extremes(const double* in, int64_t count, double& low, double& high) {
    double lo[4] = {in[0], in[0], in[0], in[0]}, hi[4] = {in[0], in[0], in[0], in[0]};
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
    low = std::min(std::min(lo[0], lo[1]), std::min(lo[2], lo[3]));
    high = std::max(std::max(hi[0], hi[1]), std::max(hi[2], hi[3]));
}

// The same over channels 0 and 1 of frames `stride` values apart (files of more than two channels).
void extremesOfFirstTwo(const double* in, int64_t count, int stride, double& low, double& high) {
    low = high = in[0];
    for (int64_t f = 0; f < count; ++f)
        for (int c = 0; c < 2; ++c) {
            const double v = in[f * stride + c];
            low = v < low ? v : low;
            high = v > high ? v : high;
        }
}

} // namespace

std::shared_ptr<const SampleOverview> makeSampleOverview(const Sample& sample) {
    try {
        auto overview = std::make_shared<SampleOverview>();
        overview->sampleRate = sample.info.samplerate;
        overview->channels = sample.channels();
        overview->frames = sample.frames;
        const int64_t columns = std::min<int64_t>(SampleOverview::kColumns, sample.frames);
        if (columns <= 0 || sample.channels() <= 0 || !sample.samples) return overview;
        overview->low.resize(static_cast<size_t>(columns));
        overview->high.resize(static_cast<size_t>(columns));
        const int stride = sample.channels();
        const double* values = sample.samples.get();
        for (int64_t c = 0; c < columns; ++c) {
            const int64_t first = c * sample.frames / columns, end = (c + 1) * sample.frames / columns;
            double low = 0, high = 0;
            // Mono and stereo frames are one run of values; wider files play their first two channels.
            if (stride <= 2)
                extremes(values + first * stride, (end - first) * stride, low, high);
            else
                extremesOfFirstTwo(values + first * stride, end - first, stride, low, high);
            overview->low[static_cast<size_t>(c)] = static_cast<float>(low);
            overview->high[static_cast<size_t>(c)] = static_cast<float>(high);
        }
        return overview;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
