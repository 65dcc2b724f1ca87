#include "AudioThread.h"

#include <cstdio>
#include <cstdlib>

namespace audiothread {

namespace {
thread_local bool tInProcess = false;
} // namespace

Scope::Scope() : mOuter(tInProcess) {
    tInProcess = true;
}

Scope::~Scope() {
    tInProcess = mOuter;
}

bool current() {
    return tInProcess;
}

#ifdef TESSIVAR_THREAD_CHECKS
void forbid(const char* what) {
    if (!tInProcess) return;
    std::fprintf(stderr, "audio thread violation: %s inside process()\n", what);
    std::abort();
}
#endif

} // namespace audiothread
