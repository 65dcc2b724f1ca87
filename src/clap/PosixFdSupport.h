#pragma once
// "clap.posix-fd-support": the host watches file descriptors for the plug-in on its main thread (the
// Linux editor's X connection). [main] throughout.
#include "Plugin.h"

namespace clap {

constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";

// What to watch, and what happened.
constexpr uint32_t kPosixFdRead = 1u << 0;
constexpr uint32_t kPosixFdWrite = 1u << 1;
constexpr uint32_t kPosixFdError = 1u << 2;

struct PluginPosixFdSupport {
    void (*onFd)(const Plugin* plugin, int fd, uint32_t flags);
};

struct HostPosixFdSupport {
    bool (*registerFd)(const Host* host, int fd, uint32_t flags);
    bool (*modifyFd)(const Host* host, int fd, uint32_t flags);
    bool (*unregisterFd)(const Host* host, int fd);
};

} // namespace clap
