#pragma once
// Counts the heap operations of the calling thread while a scope is open: malloc, calloc, realloc and
// free, and so every operator new and delete, which go through them. Under the sanitizers it listens to
// the sanitizer allocator's hooks; elsewhere linking this file wraps the C library's allocator.

class CountedAllocations {
  public:
    CountedAllocations();  // starts counting on this thread
    ~CountedAllocations(); // stops
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    int allocations() const; // blocks obtained (a realloc counts here and, for the old block, in frees)
    int frees() const;       // blocks given back
    int count() const { return allocations() + frees(); }
};
