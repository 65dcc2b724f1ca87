#pragma once
// Parses a channel I/O description such as "0-2.2.2" into channel counts per bus.
#include <vector>

struct ChannelIO {
    std::vector<int> inputBuses;  // channels per input bus; empty when the inputs are "0"
    std::vector<int> outputBuses; // channels per output bus

    int totalInputChannels() const;
    int totalOutputChannels() const;
};

// Returns false (and leaves `out` empty) when the text is malformed.
bool parseChannelIO(const char* text, ChannelIO& out);
