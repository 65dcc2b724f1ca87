/*
 * Gives plug-ins the host's name and declines to create objects.
 */
#include "HostApplication.h"

#include <algorithm>

namespace host {

using namespace vst3;

tresult PLUGIN_API HostApplication::getName(String128 name) {
    if (!name) return kInvalidArgument;
    // Leaves room for the terminator in the 128-character buffer: a 200-character name is cut to
    // 127.
    const size_t length = std::min<size_t>(name_.size(), 127);
    std::copy_n(name_.begin(), length, name);
    name[length] = 0;
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID, TUID, void** obj) {
    if (obj) *obj = nullptr;
    return kNoInterface;
}

} // namespace host
