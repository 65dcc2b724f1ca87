#pragma once
// Which files the library decodes to values that 32-bit floats hold exactly.

// True when every value read from a file of this format (SF_INFO.format) is, by the way the library
// decodes it, a 32-bit float widened to 64 bits. The decoder still checks each value, so a wrong answer
// here costs memory and time, never exactness.
bool decodesToFloatValues(int format);
