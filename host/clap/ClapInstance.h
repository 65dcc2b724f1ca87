#pragma once
// One instance of a CLAP plug-in, created and initialised in a host the way hosts do it, with what a host
// reads of it and the steps of its lifecycle. [main] throughout: processing is ClapBlockProcessor's.
#include "ClapHost.h"
#include "ClapModule.h"
#include "clap/AudioPorts.h"
#include "clap/NoteName.h"
#include "clap/NotePorts.h"
#include "clap/Params.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct ClapAudioPort {
    clap::Id id;
    std::string name;
    uint32_t flags;
    uint32_t channelCount;
    std::string portType; // "" when the plug-in names none
};

class ClapInstance {
  public:
    // Creates and initialises the plug-in of that descriptor in `host`, which must outlive it. Null on
    // failure, with error.
    static std::unique_ptr<ClapInstance> create(const ClapModule& module,
                                                const clap::PluginDescriptor& descriptor, ClapHost& host,
                                                std::string& error);
    ~ClapInstance(); // deactivates when active, then destroys

    ClapInstance(const ClapInstance&) = delete;
    ClapInstance& operator=(const ClapInstance&) = delete;

    const clap::Plugin* plugin() const { return plugin_; }
    ClapHost& host() const { return host_; }
    template <typename Extension> const Extension* extension(const char* id) const {
        return static_cast<const Extension*>(plugin_->getExtension(plugin_, id));
    }

    std::vector<ClapAudioPort> audioPorts(bool input) const;
    std::vector<clap::NotePortInfo> notePorts(bool input) const;
    std::vector<clap::ParamInfo> parameters() const;
    // A parameter's value as the plug-in shows it; nothing when it has no such parameter.
    bool parameterValue(clap::Id id, double& value) const;
    std::vector<clap::NoteName> noteNames() const;

    // The state, as a host stores it with a project; false when the plug-in has none or refuses.
    bool saveState(std::vector<uint8_t>& bytes) const;
    // Hands saved bytes back; `chunk` > 0 hands them out that many bytes per read, as some hosts do.
    bool loadState(const std::vector<uint8_t>& bytes, size_t chunk = 0) const;

    // Before activation: switches an output port on or off through clap.audio-ports-activation; false
    // when the plug-in has no such extension or refuses.
    bool setOutputActive(uint32_t port, bool active, uint32_t sampleSize);

    bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames);
    void deactivate();
    bool active() const { return active_; }

  private:
    ClapInstance(ClapHost& host) : host_(host) {}

    ClapHost& host_;
    const clap::Plugin* plugin_ = nullptr;
    bool active_ = false;
};

} // namespace host
