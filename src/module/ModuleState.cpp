#include "ModuleState.h"

#include <atomic>

namespace module {

namespace {
std::atomic<int> gEntries{0};
} // namespace

bool enter() {
    gEntries.fetch_add(1);
    return true;
}

bool exit() {
    return gEntries.fetch_sub(1) - 1 >= 0;
}

} // namespace module
