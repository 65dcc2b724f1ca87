#pragma once
// "clap.audio-ports": the plug-in's audio inputs and outputs. [main] throughout.
#include "Plugin.h"

namespace clap {

constexpr char kExtAudioPorts[] = "clap.audio-ports";
constexpr char kPortMono[] = "mono";
constexpr char kPortStereo[] = "stereo";

// AudioPortInfo::flags
constexpr uint32_t kAudioPortIsMain = 1u << 0;
constexpr uint32_t kAudioPortSupports64Bits = 1u << 1;
constexpr uint32_t kAudioPortPrefers64Bits = 1u << 2;
constexpr uint32_t kAudioPortRequiresCommonSampleSize = 1u << 3;

struct AudioPortInfo {
    Id id; // stable across the plug-in's versions
    char name[kNameSize];
    uint32_t flags;
    uint32_t channelCount;
    const char* portType; // kPortStereo, kPortMono, or null
    Id inPlacePair;       // kInvalidId: none
};

struct PluginAudioPorts {
    uint32_t (*count)(const Plugin* plugin, bool isInput);
    bool (*get)(const Plugin* plugin, uint32_t index, bool isInput, AudioPortInfo* info);
};

// HostAudioPorts::rescan flags
constexpr uint32_t kAudioPortsRescanNames = 1u << 0;
constexpr uint32_t kAudioPortsRescanFlags = 1u << 1;
constexpr uint32_t kAudioPortsRescanChannelCount = 1u << 2;
constexpr uint32_t kAudioPortsRescanPortType = 1u << 3;
constexpr uint32_t kAudioPortsRescanInPlacePair = 1u << 4;
constexpr uint32_t kAudioPortsRescanList = 1u << 5;

struct HostAudioPorts {
    bool (*isRescanFlagSupported)(const Host* host, uint32_t flag);
    void (*rescan)(const Host* host, uint32_t flags);
};

} // namespace clap
