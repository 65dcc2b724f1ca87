// Replaces malloc and friends with counting wrappers around glibc's own allocator. Benchmarks only:
// sanitizer builds bring allocators of their own.
#include "PeakHeap.h"

#include <atomic>
#include <malloc.h>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);
}

namespace {
std::atomic<size_t> gInUse{0};
std::atomic<size_t> gPeak{0};

// Counts a new block, if any, and hands it on.
void* grew(void* p) {
    if (!p) return p;
    const size_t now = gInUse += malloc_usable_size(p);
    size_t peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
    return p;
}
void released(void* p) {
    if (p) gInUse -= malloc_usable_size(p);
}
} // namespace

extern "C" {
void* malloc(size_t size) {
    return grew(__libc_malloc(size));
}
void* calloc(size_t n, size_t size) {
    return grew(__libc_calloc(n, size));
}
void* realloc(void* old, size_t size) {
    const size_t oldSize = old ? malloc_usable_size(old) : 0;
    void* p = __libc_realloc(old, size);
    if (p || size == 0) { // on failure the old block stays as it was
        gInUse -= oldSize;
        grew(p);
    }
    return p;
}
void* aligned_alloc(size_t alignment, size_t size) {
    return grew(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) {
    void* p = grew(__libc_memalign(alignment, size));
    if (!p) return 12; // ENOMEM
    *out = p;
    return 0;
}
void free(void* p) {
    released(p);
    __libc_free(p);
}
}

namespace peakheap {
void resetPeak() {
    gPeak = gInUse.load();
}
size_t inUse() {
    return gInUse;
}
size_t peak() {
    return gPeak;
}
} // namespace peakheap
