#pragma once
// Counts heap allocations made through operator new on the calling thread while a scope is open.
// Linking this file replaces the program's global operator new and delete.

class CountedAllocations {
  public:
    CountedAllocations();  // starts counting on this thread
    ~CountedAllocations(); // stops
    CountedAllocations(const CountedAllocations&) = delete;
    CountedAllocations& operator=(const CountedAllocations&) = delete;

    int count() const;
};
