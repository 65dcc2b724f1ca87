#pragma once
// What a decoded sample plays, in the library's terms: interleaved 64-bit values, frame by frame.
#include "slots/Sample.h"

#include <vector>

namespace testaudio {

// The sample's kept channels, interleaved, widened to doubles.
std::vector<double> playedValues(const Sample& sample);

// Of the library's interleaved values of a `channels`-channel file, the channels that play.
std::vector<double> playedChannels(const std::vector<double>& interleaved, int channels);

} // namespace testaudio
