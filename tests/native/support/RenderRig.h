#pragma once
// A Tessivar instance with test files in some slots and 24 output buffers, driven like a host would.
#include "plugin/Tessivar.h"
#include "support/AudioFiles.h"

#include <vector>

namespace testaudio {

class RenderRig {
  public:
    RenderRig();

    // Waits (with a generous bound) until the plug-in's requested loads have ended.
    void settle();
    // Writes `values` (interleaved) as a float WAV, loads it into `slot` and settles; returns the path.
    WideString loadSlot(int slot, int channels, const std::vector<double>& values);
    // Values k/1024 for frame f, channel c: exact in every format, distinct per frame and channel.
    static std::vector<double> ramp(int channels, int frames, int slot = 0);

    void midi(int offset, uint8_t status, uint8_t data1, uint8_t data2 = 100) {
        plugin.ProcessMidiMsg(IMidiMsg(offset, status, data1, data2));
    }
    // Renders one block in the host's precision `inFloats` picks; the result stays in `out`
    // (channel-major).
    void render(int nFrames);

    double at(int channel, int frame) const {
        return out[static_cast<size_t>(channel)][static_cast<size_t>(frame)];
    }

    TempFolder folder{"render"};
    Tessivar plugin{InstanceInfo{}};
    std::vector<std::vector<double>> out;
    bool inFloats = false; // a 32-bit host's buffers
};

} // namespace testaudio
