#pragma once
// The module information file of a VST3 bundle (Contents/Resources/moduleinfo.json, VST3 SDK 3.7.5 and
// later): what the factory reports, so that a host can list the module's classes without loading it.
#include "PluginModule.h"

#include <string>
#include <vector>

namespace host {

struct ModuleInfoSource {
    std::string name;    // the module's name ("Tessivar")
    std::string version; // the module's version ("1.0.0")
    vst3::PFactoryInfo factory{};
    std::vector<ClassDescription> classes;
};

// The file's text: JSON (which JSON5 readers accept too), UTF-8, fields in the documented order.
std::string moduleInfoJson(const ModuleInfoSource& source);

// A class identifier as the file writes it: 32 upper-case hexadecimal digits of its four 32-bit words,
// most significant first, the same on every platform (on Windows the bytes lie in COM order).
std::string moduleInfoClassId(const vst3::TUID cid);

// The vendor a host shows for a class: its own, or the factory's when the class names none.
std::string classVendor(const ClassDescription& c, const vst3::PFactoryInfo& factory);

} // namespace host
