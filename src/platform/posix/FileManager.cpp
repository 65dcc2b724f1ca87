// The file manager's libdbus calls, all on a thread of ours, on a private connection of its own.
#include "platform/FileManager.h"

#include "DBusLibrary.h"
#include "platform/BackgroundThread.h"
#include "platform/ChildProgram.h"
#include "platform/FileUri.h"
#include "platform/NativePath.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kFileManager = "org.freedesktop.FileManager1";
constexpr const char* kFileManagerPath = "/org/freedesktop/FileManager1";
// How long the bus has to answer Hello, and the file manager its call (the bus may start it on demand).
constexpr std::chrono::milliseconds kBusBound{1000}, kFileManagerBound{5000};
// How often a wait for the bus looks whether the module unloads.
constexpr int kStopLookMs = 50;

// Raised when the module unloads while the thread runs.
struct StopSignal {
    StopSignal() : fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~StopSignal() {
        if (fd >= 0) close(fd);
    }
    void raise() const {
        const uint64_t one = 1;
        while (write(fd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    bool raised() const {
        pollfd look{fd, POLLIN, 0};
        return poll(&look, 1, 0) > 0;
    }
    const int fd;
};

// Sends `message` (let go of here) and waits for its reply, at most `bound`; true for a method return.
bool call(const DBus& d, DBusConnection* bus, DBusMessage* message, std::chrono::milliseconds bound,
          const StopSignal& stop) {
    dbus_uint32_t serial = 0;
    const bool sent = message && d.dbus_connection_send(bus, message, &serial);
    if (message) d.dbus_message_unref(message);
    if (!sent) return false;
    const Clock::time_point deadline = Clock::now() + bound;
    while (Clock::now() < deadline && !stop.raised()) {
        if (!d.dbus_connection_read_write(bus, kStopLookMs)) return false; // the bus went
        while (DBusMessage* answer = d.dbus_connection_pop_message(bus)) {
            const int type = d.dbus_message_get_type(answer);
            const bool ours = (type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR) &&
                              d.dbus_message_get_reply_serial(answer) == serial;
            d.dbus_message_unref(answer);
            if (ours) return type == DBUS_MESSAGE_TYPE_METHOD_RETURN;
        }
    }
    return false;
}

// `method` (ShowItems or ShowFolders) of the one URI, with no startup id.
DBusMessage* showCall(const DBus& d, const char* method, const std::string& uri) {
    DBusMessage* message =
        d.dbus_message_new_method_call(kFileManager, kFileManagerPath, kFileManager, method);
    if (!message) return nullptr;
    DBusMessageIter arguments, uris;
    const char* item = uri.c_str();
    const char* startupId = "";
    d.dbus_message_iter_init_append(message, &arguments);
    if (d.dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "s", &uris) &&
        d.dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &item) &&
        d.dbus_message_iter_close_container(&arguments, &uris) &&
        d.dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &startupId))
        return message;
    d.dbus_message_unref(message);
    return nullptr;
}

// Whether a file manager on the session bus answered that it shows `uri`.
bool askFileManager(const char* method, const std::string& uri, const StopSignal& stop) {
    const DBus* d = dbus();
    const std::string address = sessionBusAddress();
    if (!d || address.empty()) return false;
    DBusError error;
    d->dbus_error_init(&error);
    DBusConnection* bus = d->dbus_connection_open_private(address.c_str(), &error);
    d->dbus_error_free(&error);
    if (!bus) return false;
    d->dbus_connection_set_exit_on_disconnect(bus, FALSE); // the host goes on when the bus goes
    // Our own Hello: libdbus's registration would wait for the bus without a bound.
    const bool shown =
        call(*d, bus,
             d->dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"),
             kBusBound, stop) &&
        call(*d, bus, showCall(*d, method, uri), kFileManagerBound, stop);
    d->dbus_connection_close(bus);
    d->dbus_connection_unref(bus);
    return shown;
}

// xdg-open on `folder`, held until it ends (or the module unloads, which ends it).
void openFolder(const std::string& folder, const StopSignal& stop) {
    const std::unique_ptr<ChildProgram> program = ChildProgram::start("xdg-open", {folder});
    if (!program) return;
    pollfd waits[2] = {{program->descriptor(), POLLIN, 0}, {stop.fd, POLLIN, 0}};
    while (poll(waits, 2, -1) < 0 && errno == EINTR) {
    }
}

// [thread] The file selected where it exists, else its folder.
void show(const std::string& path, const StopSignal& stop) {
    struct stat info {};
    const bool file = stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
    const size_t cut = path.rfind('/');
    const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
    if (file ? askFileManager("ShowItems", fileUriOf(path), stop)
             : !folder.empty() && askFileManager("ShowFolders", fileUriOf(folder), stop))
        return;
    if (!folder.empty() && !stop.raised()) openFolder(folder, stop);
}

} // namespace

void showInFileManager(const WideString& path) {
    std::string bytes = toNativePath(path);
    if (bytes.empty()) return;
    auto stop = std::make_shared<StopSignal>();
    if (stop->fd < 0) return;
    runInBackground([stop, bytes = std::move(bytes)] { show(bytes, *stop); }, [stop] { stop->raise(); });
}

} // namespace platform
