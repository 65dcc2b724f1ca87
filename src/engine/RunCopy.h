#pragma once
// The render's two inner loops: a run of stored values into an output buffer, as doubles.
// [audio] Both are exact, allocation-free and lock-free; they ask memory for what lies ahead of `in`
// (the rest of the run the next blocks play) while they work.

// out[i] = in[i] widened, for i < count. Exact only while denormal inputs are kept (DenormalInputs.h).
void widenRun(const float* in, double* out, int count);
// out[i] = in[i], for i < count.
void copyRun(const double* in, double* out, int count);

// The two forms widenRun chooses between by what the processor offers (tests call each directly).
void widenRunSse2(const float* in, double* out, int count);
void widenRunAvx(const float* in, double* out, int count); // only where the processor has AVX
bool processorHasAvx();
