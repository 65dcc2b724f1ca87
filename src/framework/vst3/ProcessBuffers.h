#pragma once
// The wrapper's own audio buffers, allocated when processing is set up so that process() never
// allocates: 64-bit scratch for every channel (the render's buffers in 32-bit processing when it renders
// in 64 bits, and the stand-in for channels of inactive or missing buses), 32-bit scratch for the
// stand-ins of a render in floats, and the channel pointer arrays the render gets.
#include <cstddef>
#include <vector>

class ProcessBuffers {
  public:
    // [setup] Throws std::bad_alloc when memory runs out (the buffers are then unusable).
    void allocate(int inputChannels, int outputChannels, int maxFrames);
    bool allocated() const { return mMaxFrames > 0; }
    int maxFrames() const { return mMaxFrames; }

    // [audio] Scratch storage of one channel, maxFrames() samples.
    double* scratchInput(int channel) { return mInputScratch.data() + offset(channel); }
    double* scratchOutput(int channel) { return mOutputScratch.data() + offset(channel); }

    float* scratchInputFloats(int channel) { return mInputScratchFloats.data() + offset(channel); }
    float* scratchOutputFloats(int channel) { return mOutputScratchFloats.data() + offset(channel); }

    // [audio] The pointer arrays handed to the render, one entry per channel.
    double** inputs() { return mInputs.data(); }
    double** outputs() { return mOutputs.data(); }
    float** inputFloats() { return mInputFloats.data(); }
    float** outputFloats() { return mOutputFloats.data(); }

  private:
    std::size_t offset(int channel) const {
        return static_cast<std::size_t>(channel) * static_cast<std::size_t>(mMaxFrames);
    }

    int mMaxFrames = 0;
    std::vector<double> mInputScratch, mOutputScratch;
    std::vector<double*> mInputs, mOutputs;
    std::vector<float> mInputScratchFloats, mOutputScratchFloats;
    std::vector<float*> mInputFloats, mOutputFloats;
};
