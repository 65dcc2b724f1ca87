#pragma once
// The product version that a binary's version resource states (Windows); empty when it has none.
#include <string>

namespace host {

// path and result are UTF-8.
std::string productVersionOf(const std::string& path);

} // namespace host
