#include "CommandSupport.h"

#include <cstdio>
#include <mutex>

namespace host {

namespace {
std::mutex gOutputMutex;
} // namespace

void say(const std::string& line) {
    std::lock_guard<std::mutex> lock(gOutputMutex);
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

std::unique_ptr<PluginInstance> commandInstance(const CommandLine& line, const PluginModule& module,
                                                const ClassDescription& c,
                                                const std::optional<std::vector<uint8_t>>& state) {
    std::string error;
    std::unique_ptr<PluginInstance> instance =
        PluginInstance::create(module, c.cid, platform::fromUtf8(line.hostName), error);
    if (!instance) {
        say("cannot create an instance: " + error);
        return nullptr;
    }
    if (state && !instance->restoreState(*state)) say("warning: the plug-in did not accept the state");
    return instance;
}

} // namespace host
