#include "AudioThread.h"

#ifdef TESSIVAR_THREAD_CHECKS
#include <cstdio>
#include <cstdlib>

namespace audiothread {

namespace {
// Initial-exec: in the static TLS block that every thread gets at its start, so that even the checking
// builds' first process() on a new thread allocates nothing (a dlopened module's dynamic TLS would).
__attribute__((tls_model("initial-exec"))) thread_local bool tInProcess = false;
} // namespace

Scope::Scope() : mOuter(tInProcess) {
    tInProcess = true;
}

Scope::~Scope() {
    tInProcess = mOuter;
}

void forbid(const char* what) {
    if (!tInProcess) return;
    std::fprintf(stderr, "audio thread violation: %s inside process()\n", what);
    std::abort();
}

} // namespace audiothread
#endif
