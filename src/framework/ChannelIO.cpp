#include "ChannelIO.h"

#include <cstdlib>
#include <numeric>
#include <string>

namespace {
bool parseSide(const std::string& text, std::vector<int>& buses) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('.', start);
        if (end == std::string::npos) end = text.size();
        const std::string field = text.substr(start, end - start);
        if (field.empty() || field.find_first_not_of("0123456789") != std::string::npos) return false;
        const int channels = std::atoi(field.c_str());
        if (channels > 0) buses.push_back(channels);
        start = end + 1;
    }
    return true;
}
} // namespace

int ChannelIO::totalInputChannels() const {
    return std::accumulate(inputBuses.begin(), inputBuses.end(), 0);
}
int ChannelIO::totalOutputChannels() const {
    return std::accumulate(outputBuses.begin(), outputBuses.end(), 0);
}

bool parseChannelIO(const char* text, ChannelIO& out) {
    out = {};
    const std::string all = text ? text : "";
    const size_t dash = all.find('-');
    if (dash == std::string::npos) return false;
    ChannelIO parsed;
    if (!parseSide(all.substr(0, dash), parsed.inputBuses) ||
        !parseSide(all.substr(dash + 1), parsed.outputBuses))
        return false;
    out = parsed;
    return true;
}
