#pragma once
// The narrowest width that holds every value the library decodes from a file of a given format.
#include "SampleValues.h"

// The width to start a decode of a file of this format (SF_INFO.format) in: 16-bit integers where the
// library decodes 16-bit integers scaled by 1 / 32768, 32-bit floats where every value is a float widened
// to 64 bits, 64-bit floats otherwise. The decoder still checks each value and widens on the first that
// does not fit, so a wrong answer here costs memory and time, never exactness.
SampleValues::Width narrowestExactWidth(int format);
