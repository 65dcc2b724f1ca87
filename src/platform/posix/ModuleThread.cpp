#include "platform/ModuleThread.h"

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>

#include <memory>
#include <new>

namespace platform {

static_assert(sizeof(pthread_t) <= sizeof(uint64_t), "a thread id fits the handle");

namespace {

// Each thread's reference on the module, dropped by the C library's dlclose when the thread ends: after
// its last instruction of ours (a thread's keys are destroyed once its start routine has returned).
pthread_key_t gModuleReference;
bool gKeyMade = false;
pthread_once_t gKeyOnce = PTHREAD_ONCE_INIT;

// The module goes only once no thread holds a reference, so no thread needs the key any more: a host
// that loads and unloads the module again and again does not run out of keys.
struct KeyRelease {
    ~KeyRelease() {
        if (gKeyMade) pthread_key_delete(gModuleReference);
    }
} gKeyRelease;

void makeKey() {
    // dlclose's int result is ignored there; through void(*)() the cast says so.
    const auto release = reinterpret_cast<void (*)(void*)>(reinterpret_cast<void (*)()>(&dlclose));
    gKeyMade = pthread_key_create(&gModuleReference, release) == 0;
}

// A new reference on the shared object holding this code; null in a program (which never unloads).
void* referenceOwnModule() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&referenceOwnModule), &info) || !info.dli_fname) return nullptr;
    return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

struct Start {
    std::function<void()> body;
    void* module;
};

void* run(void* argument) {
    std::unique_ptr<Start> start(static_cast<Start*>(argument));
    if (start->module) pthread_setspecific(gModuleReference, start->module);
    start->body();
    return nullptr;
}

} // namespace

bool ModuleThread::start(std::function<void()> body) {
    detach();
    pthread_once(&gKeyOnce, makeKey);
    std::unique_ptr<Start> start(new (std::nothrow) Start{std::move(body), nullptr});
    if (!start) return false;
    if (gKeyMade) start->module = referenceOwnModule();
    void* const module = start->module;
    // Every signal blocked, as the new thread inherits its creator's mask: the host's process-wide
    // signals (a reaping SIGCHLD handler, say) are handled on its own threads and never cut short a
    // read of ours.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    pthread_t thread;
    const int failed = pthread_create(&thread, nullptr, run, start.get());
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (failed != 0) {
        if (module) dlclose(module);
        return false;
    }
    start.release(); // the thread's now
    mHandle = static_cast<uint64_t>(thread);
    return true;
}

void ModuleThread::join() {
    if (!mHandle) return;
    pthread_join(static_cast<pthread_t>(mHandle), nullptr);
    mHandle = 0;
}

void ModuleThread::detach() {
    if (!mHandle) return;
    pthread_detach(static_cast<pthread_t>(mHandle));
    mHandle = 0;
}

} // namespace platform
