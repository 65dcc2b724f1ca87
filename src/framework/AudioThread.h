#pragma once
// Knows which thread is inside process(), so that code which must never run there (decoding, taking a
// lock) can say so. The checks are compiled in where TESSIVAR_THREAD_CHECKS is defined (the sanitizer
// builds) and abort the program on a violation. Elsewhere they are not there at all: knowing the thread
// takes thread-local storage, and a thread's first touch of that allocates (glibc, in a dlopened module)
// or allocates and locks (MinGW's emulated TLS), which process() must never do.

namespace audiothread {

#ifdef TESSIVAR_THREAD_CHECKS
// [audio] Marks the calling thread as the audio thread while a process() call runs.
class Scope {
  public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    bool mOuter;
};

// [any] Aborts with a message naming `what` when called from inside process().
void forbid(const char* what);
#else
class Scope {
  public:
    Scope() {} // user-provided, so that a scope is no unused variable
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

inline void forbid(const char*) {}
#endif

} // namespace audiothread
