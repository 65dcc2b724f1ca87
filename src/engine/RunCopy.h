#pragma once
// The render's inner loops: a run of held values into an output buffer of the host's precision, one for
// each held width (16-bit integers, floats, doubles) and output (doubles, floats).
// [audio] All are exact (a double narrowed to a float is rounded as a cast rounds it), allocation-free and
// lock-free; they ask memory for what lies ahead of `in` (the rest of the run the next blocks play) while
// they work.
#include <cstdint>

// out[i] = in[i] / 32768, for i < count.
void copyRun(const int16_t* in, double* out, int count);
void copyRun(const int16_t* in, float* out, int count);
// out[i] = in[i], for i < count; widening is exact only while denormal inputs are kept (DenormalInputs.h).
void copyRun(const float* in, double* out, int count);
void copyRun(const float* in, float* out, int count);
void copyRun(const double* in, double* out, int count);
void copyRun(const double* in, float* out, int count);

// The two forms that the float-to-double widening chooses between by what the processor offers (tests
// call each directly).
void widenRunSse2(const float* in, double* out, int count);
void widenRunAvx(const float* in, double* out, int count); // only where the processor has AVX
bool processorHasAvx();
