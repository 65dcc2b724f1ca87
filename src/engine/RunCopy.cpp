#include "RunCopy.h"

#include <cstdint>
#include <cstring>
#include <immintrin.h>

namespace {

// How far ahead of the values being read memory is asked for: enough to cover the latency of memory
// for the twenty-four runs a block reads at once.
constexpr uintptr_t kPrefetchBytes = 4096;

// A prefetch never faults, so the address may lie past the end of the run; it is formed as an integer
// so that no out-of-bounds pointer is ever made.
void prefetchAhead(const void* at) {
    _mm_prefetch(reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(at) + kPrefetchBytes),
                 _MM_HINT_T0);
}

} // namespace

// One cache line of floats (sixteen) per step.
__attribute__((target("avx"))) void widenRunAvx(const float* in, double* out, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        prefetchAhead(in + i);
        for (int j = i; j < i + 16; j += 4)
            _mm256_storeu_pd(out + j, _mm256_cvtps_pd(_mm_loadu_ps(in + j)));
    }
    for (; i < count; ++i)
        out[i] = in[i];
}

// Spelled out: compilers left to themselves bounce the upper half of each load through the stack.
void widenRunSse2(const float* in, double* out, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        prefetchAhead(in + i);
        for (int j = i; j < i + 16; j += 4) {
            const __m128 four = _mm_loadu_ps(in + j);
            _mm_storeu_pd(out + j, _mm_cvtps_pd(four));
            _mm_storeu_pd(out + j + 2, _mm_cvtps_pd(_mm_movehl_ps(four, four)));
        }
    }
    for (; i < count; ++i)
        out[i] = in[i];
}

bool processorHasAvx() {
    __builtin_cpu_init(); // may run before the runtime's own constructors
    return __builtin_cpu_supports("avx");
}

namespace {
// Chosen when the module loads, so that the audio thread never waits on a first-use guard.
void (*const gWiden)(const float*, double*, int) = processorHasAvx() ? widenRunAvx : widenRunSse2;
} // namespace

void copyRun(const float* in, double* out, int count) {
    gWiden(in, out, count);
}

namespace {

// One cache line of `In` per step, a plain loop that the compiler vectorises.
template <typename In, typename Out, typename Convert>
void convertRun(const In* __restrict in, Out* __restrict out, int count, Convert convert) {
    constexpr int kStep = 64 / sizeof(In);
    int i = 0;
    for (; i + kStep <= count; i += kStep) {
        prefetchAhead(in + i);
        for (int j = i; j < i + kStep; ++j)
            out[j] = convert(in[j]);
    }
    for (; i < count; ++i)
        out[i] = convert(in[i]);
}

// Short runs (a host's usual blocks) copy with the prefetches interleaved, which keeps memory busy
// for the blocks to come; long ones go faster through the library's memcpy, whose own copy streams
// (measured by bench/render_bench.cpp).
constexpr size_t kLongRunBytes = 8192;
template <typename T> void sameRun(const T* in, T* out, int count) {
    if (static_cast<size_t>(count) * sizeof(T) >= kLongRunBytes) {
        std::memcpy(out, in, static_cast<size_t>(count) * sizeof(T));
        return;
    }
    convertRun(in, out, count, [](T v) { return v; });
}

} // namespace

void copyRun(const int16_t* in, double* out, int count) {
    convertRun(in, out, count, [](int16_t v) { return static_cast<double>(v) * (1.0 / 32768.0); });
}

void copyRun(const int16_t* in, float* out, int count) {
    convertRun(in, out, count, [](int16_t v) { return static_cast<float>(v) * (1.0f / 32768.0f); });
}

void copyRun(const float* in, float* out, int count) {
    sameRun(in, out, count);
}

void copyRun(const double* in, double* out, int count) {
    sameRun(in, out, count);
}

// Spelled out: left to itself the compiler narrows two of every eight values one at a time, and at
// memory speed it could not keep up.
void copyRun(const double* in, float* out, int count) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        prefetchAhead(in + i);
        const __m128 low =
            _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(in + i)), _mm_cvtpd_ps(_mm_loadu_pd(in + i + 2)));
        const __m128 high =
            _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(in + i + 4)), _mm_cvtpd_ps(_mm_loadu_pd(in + i + 6)));
        _mm_storeu_ps(out + i, low);
        _mm_storeu_ps(out + i + 4, high);
    }
    for (; i < count; ++i)
        out[i] = static_cast<float>(in[i]);
}
