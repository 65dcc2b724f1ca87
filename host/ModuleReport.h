#pragma once
// Lists what a module offers: the factory, its classes and, for each audio module class, what an
// initialised instance shows (buses, parameters, units, latency, MIDI mapping).
#include "PluginModule.h"
#include "platform/WideString.h"

#include <cstdio>

namespace host {

// Returns false when an audio module class could not be instantiated.
bool printModuleReport(const PluginModule& module, const WideString& hostName, std::FILE* out);

} // namespace host
