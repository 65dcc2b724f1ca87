#include "ProcessBuffers.h"

void ProcessBuffers::allocate(int inputChannels, int outputChannels, int maxFrames) {
    mMaxFrames = 0;
    const std::size_t frames = static_cast<std::size_t>(maxFrames > 0 ? maxFrames : 0);
    mInputScratch.assign(static_cast<std::size_t>(inputChannels) * frames, 0.0);
    mOutputScratch.assign(static_cast<std::size_t>(outputChannels) * frames, 0.0);
    mInputs.assign(static_cast<std::size_t>(inputChannels), nullptr);
    mOutputs.assign(static_cast<std::size_t>(outputChannels), nullptr);
    mInputScratchFloats.assign(static_cast<std::size_t>(inputChannels) * frames, 0.0f);
    mOutputScratchFloats.assign(static_cast<std::size_t>(outputChannels) * frames, 0.0f);
    mInputFloats.assign(static_cast<std::size_t>(inputChannels), nullptr);
    mOutputFloats.assign(static_cast<std::size_t>(outputChannels), nullptr);
    mMaxFrames = maxFrames > 0 ? maxFrames : 0;
}
