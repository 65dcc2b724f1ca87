#pragma once
// Knows which thread is inside process(), so that code which must never run there (decoding, taking a
// lock) can say so. The checks are compiled in where TESSIVAR_THREAD_CHECKS is defined (the sanitizer
// builds) and abort the program on a violation; elsewhere they cost nothing.

namespace audiothread {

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

// True on a thread that is inside process().
bool current();

#ifdef TESSIVAR_THREAD_CHECKS
// [any] Aborts with a message naming `what` when called from inside process().
void forbid(const char* what);
#else
inline void forbid(const char*) {}
#endif

} // namespace audiothread
