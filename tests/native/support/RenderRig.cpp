#include "RenderRig.h"

#include "framework/AudioThread.h"

#include <gtest/gtest.h>

#include <string>

namespace testaudio {

RenderRig::RenderRig() : out(2 * kNumNoteSlots) {}

std::vector<double> RenderRig::ramp(int channels, int frames, int slot) {
    std::vector<double> values;
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            values.push_back((1 + (f % 500) + 500 * c + 37 * slot) / 2048.0 * (c % 2 ? -1 : 1));
    return values;
}

WideString RenderRig::loadSlot(int slot, int channels, const std::vector<double>& values) {
    const auto file = folder / ("slot" + std::to_string(slot) + ".wav");
    writeValues(file, Format::WavFloat, channels, values);
    const WideString path = platform::fromUtf8(file.string());
    plugin.setSlotPath(slot, path);
    settle();
    return path;
}

void RenderRig::settle() {
    ASSERT_TRUE(plugin.waitForLoads(std::chrono::seconds(30))) << "the loads did not end";
}

void RenderRig::render(int nFrames) {
    // Stale data must never survive a block.
    std::vector<std::vector<float>> floats(out.size(),
                                           std::vector<float>(static_cast<size_t>(nFrames), 99.0f));
    std::vector<sample*> channels;
    std::vector<float*> floatChannels;
    for (size_t c = 0; c < out.size(); ++c) {
        out[c].assign(static_cast<size_t>(nFrames), 99.0);
        channels.push_back(out[c].data());
        floatChannels.push_back(floats[c].data());
    }
    {
        const audiothread::Scope onAudioThread; // a lock or a file read in the render aborts the test run
        if (inFloats)
            ASSERT_TRUE(plugin.ProcessBlockInFloats(nullptr, floatChannels.data(), nFrames));
        else
            plugin.ProcessBlock(nullptr, channels.data(), nFrames);
    }
    if (inFloats)
        for (size_t c = 0; c < out.size(); ++c)
            out[c].assign(floats[c].begin(), floats[c].end());
}

} // namespace testaudio
