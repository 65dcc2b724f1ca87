/*
 * Drives one plug-in through its C function table and turns what it reports into C++ values. The
 * readers look up their extension on each call and return an empty result when the plug-in lacks
 * it. State passes through streams whose callbacks work on the caller's byte vector. create must
 * succeed first; loading state and switching outputs come next, then activate, and deactivate
 * comes before destruction.
 */
#include "ClapInstance.h"

#include "clap/AudioPortsActivation.h"
#include "clap/State.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

// Stops at the first NUL or after N characters, so a name that fills its array without a
// terminator is not read past the end.
template <size_t N> std::string fixedText(const char (&text)[N]) {
    return std::string(text, strnlen(text, N));
}

// What loadState's callback finds behind ctx. at counts the bytes already handed out and never
// exceeds bytes->size(), so the subtraction there cannot wrap; chunk 0 sets no limit per read.
struct ReadCursor {
    const std::vector<uint8_t>* bytes;
    size_t at;
    size_t chunk;
};

struct WriteSink {
    std::vector<uint8_t>* bytes;
};

} // namespace

// The instance holds the plug-in as soon as the factory returns it, so a failed init needs no
// cleanup of its own. error is written only on failure.
std::unique_ptr<ClapInstance> ClapInstance::create(const ClapModule& module,
                                                   const clap::PluginDescriptor& descriptor, ClapHost& host,
                                                   std::string& error) {
    std::unique_ptr<ClapInstance> instance(new ClapInstance(host));
    instance->plugin_ = module.factory().createPlugin(&module.factory(), host.host(), descriptor.id);
    if (!instance->plugin_) {
        error = std::string("the factory made no plug-in ") + descriptor.id;
        return nullptr;
    }
    // Set before init, so the host already knows which plug-in to call back if init asks for
    // main-thread work.
    host.setPlugin(instance->plugin_);
    if (!instance->plugin_->init(instance->plugin_)) {
        error = "the plug-in's init failed";
        return nullptr; // the destructor destroys it
    }
    return instance;
}

// When the factory made nothing, the host's plug-in pointer is left as it was.
ClapInstance::~ClapInstance() {
    if (!plugin_) return;
    deactivate();
    plugin_->destroy(plugin_);
    host_.setPlugin(nullptr);
}

std::vector<ClapAudioPort> ClapInstance::audioPorts(bool input) const {
    std::vector<ClapAudioPort> ports;
    const auto* ext = extension<clap::PluginAudioPorts>(clap::kExtAudioPorts);
    if (!ext) return ports;
    const uint32_t count = ext->count(plugin_, input);
    for (uint32_t i = 0; i < count; ++i) {
        clap::AudioPortInfo info{};
        if (!ext->get(plugin_, i, input, &info)) continue;
        // Name and type are copied into strings because info lasts for one turn of the loop. A
        // null portType becomes "", since a std::string cannot be built from null.
        ports.push_back({info.id, fixedText(info.name), info.flags, info.channelCount,
                         info.portType ? info.portType : ""});
    }
    return ports;
}

std::vector<clap::NotePortInfo> ClapInstance::notePorts(bool input) const {
    std::vector<clap::NotePortInfo> ports;
    const auto* ext = extension<clap::PluginNotePorts>(clap::kExtNotePorts);
    if (!ext) return ports;
    const uint32_t count = ext->count(plugin_, input);
    for (uint32_t i = 0; i < count; ++i) {
        clap::NotePortInfo info{};
        if (ext->get(plugin_, i, input, &info)) ports.push_back(info);
    }
    return ports;
}

// Entries the plug-in fails to fill are left out: with three reported and the second failing, the
// result holds the first and third.
std::vector<clap::ParamInfo> ClapInstance::parameters() const {
    std::vector<clap::ParamInfo> result;
    const auto* ext = extension<clap::PluginParams>(clap::kExtParams);
    if (!ext) return result;
    const uint32_t count = ext->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap::ParamInfo info{};
        if (ext->getInfo(plugin_, i, &info)) result.push_back(info);
    }
    return result;
}

// Without the extension nothing is called and value keeps what the caller put there.
bool ClapInstance::parameterValue(clap::Id id, double& value) const {
    const auto* ext = extension<clap::PluginParams>(clap::kExtParams);
    return ext && ext->getValue(plugin_, id, &value);
}

std::vector<clap::NoteName> ClapInstance::noteNames() const {
    std::vector<clap::NoteName> names;
    const auto* ext = extension<clap::PluginNoteName>(clap::kExtNoteName);
    if (!ext) return names;
    const uint32_t count = ext->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap::NoteName name{};
        if (ext->get(plugin_, i, &name)) names.push_back(name);
    }
    return names;
}

// Clears bytes first, so old content never mixes with the new. When save itself fails, bytes may
// still hold what was written before the failure.
bool ClapInstance::saveState(std::vector<uint8_t>& bytes) const {
    bytes.clear();
    const auto* ext = extension<clap::PluginState>(clap::kExtState);
    if (!ext) return false;
    WriteSink sink{&bytes};
    const clap::OutputStream stream{&sink,
                                    [](const clap::OutputStream* s, const void* buffer, uint64_t size) {
                                        auto* to = static_cast<WriteSink*>(s->ctx)->bytes;
                                        const auto* from = static_cast<const uint8_t*>(buffer);
                                        // Each write is appended and accepted whole: writes of 4
                                        // and 8 bytes leave 12 in the vector.
                                        to->insert(to->end(), from, from + size);
                                        return static_cast<int64_t>(size);
                                    }};
    return ext->save(plugin_, &stream);
}

// With 10 saved bytes and chunk 4, reads asking for 16 return 4, 4 and 2, then 0 for the end of
// the stream.
bool ClapInstance::loadState(const std::vector<uint8_t>& bytes, size_t chunk) const {
    const auto* ext = extension<clap::PluginState>(clap::kExtState);
    if (!ext) return false;
    ReadCursor cursor{&bytes, 0, chunk};
    const clap::InputStream stream{&cursor, [](const clap::InputStream* s, void* buffer, uint64_t size) {
                                       auto& c = *static_cast<ReadCursor*>(s->ctx);
                                       uint64_t n = std::min<uint64_t>(size, c.bytes->size() - c.at);
                                       if (c.chunk) n = std::min<uint64_t>(n, c.chunk);
                                       // Skipped at the end of the data, where an empty vector's
                                       // data() may be null.
                                       if (n) std::memcpy(buffer, c.bytes->data() + c.at, n);
                                       c.at += n;
                                       return static_cast<int64_t>(n);
                                   }};
    return ext->load(plugin_, &stream);
}

bool ClapInstance::setOutputActive(uint32_t port, bool active, uint32_t sampleSize) {
    auto ext = extension<clap::PluginAudioPortsActivation>(clap::kExtAudioPortsActivation);
    // Falls back to the draft id for plug-ins that know the extension only under that name.
    if (!ext) ext = extension<clap::PluginAudioPortsActivation>(clap::kExtAudioPortsActivationDraft);
    return ext && ext->setActive(plugin_, false, port, active, sampleSize);
}

// While active, this returns true without calling the plug-in, so another sample rate or block
// size takes effect only after deactivate.
bool ClapInstance::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) {
    if (active_) return true;
    active_ = plugin_->activate(plugin_, sampleRate, minFrames, maxFrames);
    return active_;
}

// Does nothing when inactive, so the destructor can call it after a renderer already has.
void ClapInstance::deactivate() {
    if (!active_) return;
    plugin_->deactivate(plugin_);
    active_ = false;
}

} // namespace host
