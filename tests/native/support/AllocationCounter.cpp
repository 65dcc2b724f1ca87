#include "AllocationCounter.h"

#include <cstddef>

namespace {
thread_local bool tCounting = false;
thread_local int tAllocations = 0;
thread_local int tFrees = 0;

void countAllocation() {
    if (tCounting) ++tAllocations;
}
void countFree(const volatile void* p) {
    if (tCounting && p) ++tFrees;
}
} // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <cstdlib>

// The sanitizer runtimes' allocator hooks (GCC ships no header that declares them).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));

namespace {
void mallocHook(const volatile void*, size_t) {
    countAllocation();
}
void freeHook(const volatile void* p) {
    countFree(p);
}
const bool gHooked = [] {
    if (!__sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook)) std::abort();
    return true;
}();
} // namespace

#else
// glibc's own entry points, which the wrappers below forward to.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
    countAllocation();
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
    countAllocation();
    return __libc_calloc(count, size);
}
void* realloc(void* p, size_t size) {
    countAllocation();
    countFree(p);
    return __libc_realloc(p, size);
}
void free(void* p) {
    countFree(p);
    __libc_free(p);
}
}
#endif

CountedAllocations::CountedAllocations() {
    tAllocations = 0;
    tFrees = 0;
    tCounting = true;
}

CountedAllocations::~CountedAllocations() {
    tCounting = false;
}

int CountedAllocations::allocations() const {
    return tAllocations;
}

int CountedAllocations::frees() const {
    return tFrees;
}
