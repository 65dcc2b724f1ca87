#pragma once
// Widening a float to a double is exact, but not while the processor treats denormal inputs as zero,
// which hosts often switch on for their audio threads: the smallest floats would come out as 0.0.
#include <xmmintrin.h>

// [audio] Reads denormal inputs as they are for its lifetime, then puts the caller's mode back.
class DenormalInputsKept {
  public:
    DenormalInputsKept() : mSaved(_mm_getcsr()) {
        if (mSaved & kDenormalsAreZero) _mm_setcsr(mSaved & ~kDenormalsAreZero);
    }
    ~DenormalInputsKept() {
        if (mSaved & kDenormalsAreZero) _mm_setcsr(mSaved);
    }
    DenormalInputsKept(const DenormalInputsKept&) = delete;
    DenormalInputsKept& operator=(const DenormalInputsKept&) = delete;

  private:
    static constexpr unsigned kDenormalsAreZero = 0x0040; // MXCSR.DAZ
    unsigned mSaved;
};
