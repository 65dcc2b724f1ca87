#pragma once
// Debug builds ask the host's clap.thread-check whether each call arrives on the thread it belongs to,
// and abort with the call's name when it does not. Release builds ask nothing.
#include "clap/ThreadCheck.h"

class ClapThreadCheck {
  public:
    enum Thread { kMain, kAudio, kMainOrAudio };

    // [main] From init on; without the host's extension nothing is checked.
    void bind(const clap::Host* host);

#ifdef NDEBUG
    void expect(Thread, const char*) const {}
#else
    void expect(Thread thread, const char* call) const;
#endif

  private:
    const clap::Host* mHost = nullptr;
    const clap::HostThreadCheck* mCheck = nullptr;
};
