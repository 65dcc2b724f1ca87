#pragma once
// Titles of the parameters that stand for MIDI controllers 0..127.
#include <string>

// The name of controller `controller` (0..127); empty for any other number.
std::string midiControllerName(int controller);
