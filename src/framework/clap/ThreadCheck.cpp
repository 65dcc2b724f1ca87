#include "ThreadCheck.h"

#include <cstdio>
#include <cstdlib>

void ClapThreadCheck::bind(const clap::Host* host) {
    mHost = host;
    mCheck = host && host->getExtension
                 ? static_cast<const clap::HostThreadCheck*>(host->getExtension(host, clap::kExtThreadCheck))
                 : nullptr;
    if (mCheck && (!mCheck->isMainThread || !mCheck->isAudioThread)) mCheck = nullptr;
}

#ifndef NDEBUG
void ClapThreadCheck::expect(Thread thread, const char* call) const {
    if (!mCheck) return;
    const bool main = thread != kAudio && mCheck->isMainThread(mHost);
    const bool audio = thread != kMain && !main && mCheck->isAudioThread(mHost);
    if (main || audio) return;
    static const char* const kNames[] = {"the main thread", "the audio thread", "the main or the audio thread"};
    std::fprintf(stderr, "Tessivar: %s called outside %s\n", call, kNames[thread]);
    std::abort();
}
#endif
