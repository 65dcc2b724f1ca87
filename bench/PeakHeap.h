#pragma once
// Counts the C heap of the whole process (libsndfile included) to find the peak of one operation.
#include <cstddef>

namespace peakheap {
void resetPeak(); // the peak restarts from the bytes in use now
size_t inUse();
size_t peak();
} // namespace peakheap
