#include "FileVersion.h"

namespace host {

// Shared objects carry no version resource.
std::string productVersionOf(const std::string&) {
    return {};
}

} // namespace host
