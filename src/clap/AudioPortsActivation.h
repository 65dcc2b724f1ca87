#pragma once
// The host switches audio ports off that it does not use (all are on after creation, and the state
// does not hold them). A port that is off still gets its buffers.
#include "Plugin.h"

namespace clap {

constexpr char kExtAudioPortsActivation[] = "clap.audio-ports-activation/2";
// The same extension under the id of hosts written before it was final.
constexpr char kExtAudioPortsActivationDraft[] = "clap.audio-ports-activation/draft-2";

struct PluginAudioPortsActivation {
    // [main] Whether set_active may be called on the audio thread while processing.
    bool (*canActivateWhileProcessing)(const Plugin* plugin);
    // [active ? audio : main] sampleSize: 32, 64, or 0 if not known. False for a port that does not
    // exist.
    bool (*setActive)(const Plugin* plugin, bool isInput, uint32_t portIndex, bool isActive,
                      uint32_t sampleSize);
};

} // namespace clap
