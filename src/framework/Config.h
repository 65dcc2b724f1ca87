#pragma once
// What a plug-in tells the framework about itself when an instance is built. The framework copies
// what it needs; the record itself is not kept.
#include <cstdint>

enum EIPlugPluginType { kEffect = 0, kInstrument = 1, kMIDIEffect = 2 };

struct Config {
    int nParams;
    int nPresets;
    const char* channelIOStr; // "inputs-outputs": channels per bus, buses separated by '.', "0" = no bus
    const char* pluginName;
    const char* productName;
    const char* mfrName;
    int vendorVersion;
    int uniqueID; // four characters, first in the most significant byte
    int mfrID;    // likewise
    int latency;
    bool plugDoesMidiIn;
    bool plugDoesMidiOut;
    bool plugDoesMPE;
    bool plugDoesChunks;
    int plugType;
    bool plugHasUI;
    int plugWidth;
    int plugHeight;
    int plugMinWidth;
    int plugMaxWidth;
    int plugMinHeight;
    int plugMaxHeight;
    bool plugHostResize;
    const char* bundleID;
};

namespace clap {
struct Host;
struct PluginDescriptor;
} // namespace clap

// Per-instance information a plug-in API passes to the constructor: the VST3 wrapper nothing, the CLAP
// wrapper the host that asked for the instance and the description it was created from.
struct InstanceInfo {
    const clap::Host* clapHost = nullptr;
    const clap::PluginDescriptor* clapDescriptor = nullptr;
};

// Four characters packed with the first one in the most significant byte ('jWBp' -> 0x6A574270).
constexpr int fourCharCode(const char (&text)[5]) {
    return static_cast<int>((static_cast<uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
                            (static_cast<uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
                            static_cast<uint32_t>(static_cast<unsigned char>(text[3])));
}
