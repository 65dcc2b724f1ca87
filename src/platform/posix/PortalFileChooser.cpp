// Every libdbus call of the module. The library is looked up at run time; its types and signatures come
// from its own headers.
#include "platform/PortalFileChooser.h"

#include "platform/DynamicLibrary.h"
#include "platform/FileUri.h"

#include <dbus/dbus.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

namespace platform {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

#define TESSIVAR_DBUS_FUNCTIONS(X)                                                                           \
    X(dbus_error_init)                                                                                       \
    X(dbus_error_free)                                                                                       \
    X(dbus_connection_open_private)                                                                          \
    X(dbus_connection_set_exit_on_disconnect)                                                                \
    X(dbus_bus_register)                                                                                     \
    X(dbus_bus_get_unique_name)                                                                              \
    X(dbus_bus_add_match)                                                                                    \
    X(dbus_connection_get_unix_fd)                                                                           \
    X(dbus_connection_send)                                                                                  \
    X(dbus_connection_flush)                                                                                 \
    X(dbus_connection_read_write)                                                                            \
    X(dbus_connection_pop_message)                                                                           \
    X(dbus_connection_close)                                                                                 \
    X(dbus_connection_unref)                                                                                 \
    X(dbus_message_new_method_call)                                                                          \
    X(dbus_message_set_no_reply)                                                                             \
    X(dbus_message_unref)                                                                                    \
    X(dbus_message_get_type)                                                                                 \
    X(dbus_message_get_reply_serial)                                                                         \
    X(dbus_message_get_path)                                                                                 \
    X(dbus_message_is_signal)                                                                                \
    X(dbus_message_iter_init)                                                                                \
    X(dbus_message_iter_init_append)                                                                         \
    X(dbus_message_iter_append_basic)                                                                        \
    X(dbus_message_iter_append_fixed_array)                                                                  \
    X(dbus_message_iter_open_container)                                                                      \
    X(dbus_message_iter_close_container)                                                                     \
    X(dbus_message_iter_get_arg_type)                                                                        \
    X(dbus_message_iter_get_basic)                                                                           \
    X(dbus_message_iter_recurse)                                                                             \
    X(dbus_message_iter_next)

struct DBus {
#define TESSIVAR_DBUS_MEMBER(name) decltype(&::name) name = nullptr;
    TESSIVAR_DBUS_FUNCTIONS(TESSIVAR_DBUS_MEMBER)
#undef TESSIVAR_DBUS_MEMBER
};

// libdbus once per process, or null without it (or with one that lacks a function). It stays loaded: it
// keeps process-wide state, and the host may use it too.
const DBus* dbus() {
    static const DBus* const loaded = []() -> const DBus* {
        static DBus d;
        const LibraryHandle library = loadLibrary(u"libdbus-1.so.3");
        if (!library) return nullptr;
        bool complete = true;
#define TESSIVAR_DBUS_LOAD(name)                                                                             \
    d.name = reinterpret_cast<decltype(d.name)>(librarySymbol(library, #name));                              \
    complete = complete && d.name;
        TESSIVAR_DBUS_FUNCTIONS(TESSIVAR_DBUS_LOAD)
#undef TESSIVAR_DBUS_LOAD
        return complete ? &d : nullptr;
    }();
    return loaded;
}

// The session bus the desktop announces, else systemd's per-user bus; never libdbus's own last resort,
// which would start a bus of its own.
std::string sessionBusAddress() {
    const char* announced = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (announced && *announced) return announced;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    std::string address = "unix:path=";
    for (const unsigned char c : socket) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '/' || c == '.') {
            address += static_cast<char>(c);
        } else {
            static const char kHex[] = "0123456789abcdef";
            address += {'%', kHex[c >> 4], kHex[c & 15]};
        }
    }
    return address;
}

std::string responseRule(const std::string& path) {
    return std::string("type='signal',sender='") + kPortal + "',interface='" + kRequest +
           "',member='Response',path='" + path + "'";
}

// --- Writing the call ---

bool appendString(const DBus& d, DBusMessageIter* into, const std::string& text) {
    const char* value = text.c_str();
    return d.dbus_message_iter_append_basic(into, DBUS_TYPE_STRING, &value);
}

// (name, [(0, glob), ...]): 0 marks a glob.
bool appendFilter(const DBus& d, DBusMessageIter* into, const FileTypeFilter& filter) {
    DBusMessageIter entry, globs;
    if (!d.dbus_message_iter_open_container(into, DBUS_TYPE_STRUCT, nullptr, &entry) ||
        !appendString(d, &entry, filter.name) ||
        !d.dbus_message_iter_open_container(&entry, DBUS_TYPE_ARRAY, "(us)", &globs))
        return false;
    for (const std::string& glob : filter.globs) {
        DBusMessageIter pair;
        const dbus_uint32_t kind = 0;
        if (!d.dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &pair) ||
            !d.dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT32, &kind) ||
            !appendString(d, &pair, glob) || !d.dbus_message_iter_close_container(&globs, &pair))
            return false;
    }
    return d.dbus_message_iter_close_container(&entry, &globs) &&
           d.dbus_message_iter_close_container(into, &entry);
}

// One entry of the options: `key`, and a variant of `signature` that `value` fills.
template <typename Value>
bool appendOption(const DBus& d, DBusMessageIter* options, const char* key, const char* signature,
                  Value value) {
    DBusMessageIter entry, variant;
    return d.dbus_message_iter_open_container(options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
           appendString(d, &entry, key) &&
           d.dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant) &&
           value(&variant) && d.dbus_message_iter_close_container(&entry, &variant) &&
           d.dbus_message_iter_close_container(options, &entry);
}

DBusMessage* openFileCall(const DBus& d, const PortalOpenFile& request, const std::string& token) {
    DBusMessage* call = d.dbus_message_new_method_call(kPortal, kPortalPath, kFileChooser, "OpenFile");
    if (!call) return nullptr;
    DBusMessageIter arguments, options;
    d.dbus_message_iter_init_append(call, &arguments);
    bool ok = appendString(d, &arguments, request.parentWindow) &&
              appendString(d, &arguments, request.title) &&
              d.dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &options);
    ok = ok && appendOption(d, &options, "handle_token", "s",
                            [&](DBusMessageIter* v) { return appendString(d, v, token); });
    ok = ok && appendOption(d, &options, "modal", "b", [&](DBusMessageIter* v) {
             const dbus_bool_t modal = TRUE;
             return d.dbus_message_iter_append_basic(v, DBUS_TYPE_BOOLEAN, &modal);
         });
    if (ok && !request.folder.empty())
        ok = appendOption(d, &options, "current_folder", "ay", [&](DBusMessageIter* v) {
            DBusMessageIter bytes;
            const char* data = request.folder.c_str(); // with its terminating NUL, as the portal wants
            return d.dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "y", &bytes) &&
                   d.dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data,
                                                          static_cast<int>(request.folder.size() + 1)) &&
                   d.dbus_message_iter_close_container(v, &bytes);
        });
    if (ok && !request.filters.empty())
        ok = appendOption(d, &options, "filters", "a(sa(us))", [&](DBusMessageIter* v) {
            DBusMessageIter list;
            if (!d.dbus_message_iter_open_container(v, DBUS_TYPE_ARRAY, "(sa(us))", &list)) return false;
            for (const FileTypeFilter& filter : request.filters)
                if (!appendFilter(d, &list, filter)) return false;
            return d.dbus_message_iter_close_container(v, &list) != 0;
        });
    if (ok && request.currentFilter < request.filters.size())
        ok = appendOption(d, &options, "current_filter", "(sa(us))", [&](DBusMessageIter* v) {
            return appendFilter(d, v, request.filters[request.currentFilter]);
        });
    if (ok && d.dbus_message_iter_close_container(&arguments, &options)) return call;
    d.dbus_message_unref(call);
    return nullptr;
}

DBusMessage* versionCall(const DBus& d) {
    DBusMessage* call =
        d.dbus_message_new_method_call(kPortal, kPortalPath, DBUS_INTERFACE_PROPERTIES, "Get");
    if (!call) return nullptr;
    DBusMessageIter arguments;
    d.dbus_message_iter_init_append(call, &arguments);
    if (appendString(d, &arguments, kFileChooser) && appendString(d, &arguments, "version")) return call;
    d.dbus_message_unref(call);
    return nullptr;
}

// --- Reading the answer ---

// The version that a reply to versionCall holds; 0 for anything else.
dbus_uint32_t versionOf(const DBus& d, DBusMessage* reply) {
    DBusMessageIter result, variant;
    dbus_uint32_t version = 0;
    if (d.dbus_message_iter_init(reply, &result) &&
        d.dbus_message_iter_get_arg_type(&result) == DBUS_TYPE_VARIANT) {
        d.dbus_message_iter_recurse(&result, &variant);
        if (d.dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_UINT32)
            d.dbus_message_iter_get_basic(&variant, &version);
    }
    return version;
}

// The first of the "uris" among a Response's results, or empty.
std::string firstUri(const DBus& d, DBusMessageIter* results) {
    if (d.dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY) return {};
    DBusMessageIter entries;
    d.dbus_message_iter_recurse(results, &entries);
    for (; d.dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         d.dbus_message_iter_next(&entries)) {
        DBusMessageIter entry, variant, uris;
        d.dbus_message_iter_recurse(&entries, &entry);
        const char* key = nullptr;
        if (d.dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING) continue;
        d.dbus_message_iter_get_basic(&entry, &key);
        if (std::string(key) != "uris" || !d.dbus_message_iter_next(&entry) ||
            d.dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        d.dbus_message_iter_recurse(&entry, &variant);
        if (d.dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) continue;
        d.dbus_message_iter_recurse(&variant, &uris);
        if (d.dbus_message_iter_get_arg_type(&uris) != DBUS_TYPE_STRING) return {};
        const char* uri = nullptr;
        d.dbus_message_iter_get_basic(&uris, &uri);
        return uri;
    }
    return {};
}

} // namespace

struct PortalFileRequest::Connection {
    Connection(const DBus& library, DBusConnection* connection) : d(library), bus(connection) {}
    ~Connection() {
        d.dbus_connection_close(bus);
        d.dbus_connection_unref(bus);
    }
    // Subscribed to the Response before the call goes out, so that no answer can pass before it; no reply
    // is awaited.
    bool sendOpenFile() {
        d.dbus_bus_add_match(bus, responseRule(expectedPath).c_str(), nullptr);
        DBusMessage* call = openFileCall(d, request, token);
        const bool sent = call && d.dbus_connection_send(bus, call, &openSerial);
        if (call) d.dbus_message_unref(call);
        // A few hundred bytes into the local socket's empty buffer: they leave at once.
        d.dbus_connection_flush(bus);
        return sent;
    }

    const DBus& d;
    DBusConnection* bus;
    PortalOpenFile request;
    std::string token;
    dbus_uint32_t versionSerial = 0, openSerial = 0; // 0: not sent
    std::string expectedPath, returnedPath;          // where the Response may come
    bool answered = false;                           // OpenFile's reply came
};

PortalFileRequest::PortalFileRequest(std::unique_ptr<Connection> connection)
    : mConnection(std::move(connection)) {}

std::unique_ptr<PortalFileRequest> PortalFileRequest::open(const PortalOpenFile& request) {
    const DBus* d = dbus();
    const std::string address = d ? sessionBusAddress() : std::string();
    if (address.empty()) return nullptr;
    DBusError error;
    d->dbus_error_init(&error);
    DBusConnection* bus = d->dbus_connection_open_private(address.c_str(), &error);
    if (bus) {
        d->dbus_connection_set_exit_on_disconnect(bus, FALSE); // the host goes on when the bus goes
        if (!d->dbus_bus_register(bus, &error)) {
            d->dbus_connection_close(bus);
            d->dbus_connection_unref(bus);
            bus = nullptr;
        }
    }
    d->dbus_error_free(&error);
    if (!bus) return nullptr;
    auto connection = std::make_unique<Connection>(*d, bus);

    static unsigned calls = 0;
    connection->request = request;
    connection->token = "tessivar" + std::to_string(++calls);
    std::string sender = d->dbus_bus_get_unique_name(bus); // ":1.42" -> "1_42"
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& c : sender)
        if (c == '.') c = '_';
    connection->expectedPath = std::string(kPortalPath) + "/request/" + sender + "/" + connection->token;

    // The chooser opens once the portal has said which version of it runs (poll).
    int descriptor = -1;
    DBusMessage* call = versionCall(*d);
    const bool sent = call && d->dbus_connection_send(bus, call, &connection->versionSerial) &&
                      d->dbus_connection_get_unix_fd(bus, &descriptor);
    if (call) d->dbus_message_unref(call);
    if (!sent) return nullptr;
    d->dbus_connection_flush(bus);
    std::unique_ptr<PortalFileRequest> opened(new PortalFileRequest(std::move(connection)));
    opened->mDescriptor = descriptor;
    return opened;
}

PortalFileRequest::~PortalFileRequest() {
    const Connection& c = *mConnection;
    if (mState != State::kWaiting || c.openSerial == 0) return;
    const std::string& path = c.returnedPath.empty() ? c.expectedPath : c.returnedPath;
    DBusMessage* close = c.d.dbus_message_new_method_call(kPortal, path.c_str(), kRequest, "Close");
    if (!close) return;
    c.d.dbus_message_set_no_reply(close, TRUE);
    c.d.dbus_connection_send(c.bus, close, nullptr);
    c.d.dbus_message_unref(close);
    c.d.dbus_connection_flush(c.bus);
}

PortalFileRequest::State PortalFileRequest::poll() {
    if (mState != State::kWaiting) return mState;
    const Connection& c = *mConnection;
    // Also takes what an earlier flush read: those messages wait in the queue, not on the socket.
    const bool connected = c.d.dbus_connection_read_write(c.bus, 0);
    while (mState == State::kWaiting) {
        DBusMessage* message = c.d.dbus_connection_pop_message(c.bus);
        if (!message) break;
        take(message);
        c.d.dbus_message_unref(message);
    }
    if (mState == State::kWaiting && !connected) mState = c.answered ? State::kCancelled : State::kAskAnother;
    return mState;
}

void PortalFileRequest::take(void* received) {
    auto* message = static_cast<DBusMessage*>(received);
    Connection& c = *mConnection;
    const DBus& d = c.d;
    const int type = d.dbus_message_get_type(message);
    const bool reply = type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR;
    if (reply && c.openSerial == 0 && d.dbus_message_get_reply_serial(message) == c.versionSerial) {
        if (type == DBUS_MESSAGE_TYPE_ERROR) { // no portal (ServiceUnknown), or none with a file chooser
            mState = State::kAskAnother;
            return;
        }
        // current_folder counts for OpenFile from version 4 on; older choosers open where they like.
        if (versionOf(d, message) < 4 && !c.request.folder.empty() && c.request.otherChooserOpensFolder)
            mState = State::kAskAnother;
        else if (!c.sendOpenFile())
            mState = State::kAskAnother;
        return;
    }
    if (reply && c.openSerial != 0 && d.dbus_message_get_reply_serial(message) == c.openSerial) {
        c.answered = true;
        if (type == DBUS_MESSAGE_TYPE_ERROR) {
            mState = State::kAskAnother;
            return;
        }
        DBusMessageIter handle;
        const char* path = nullptr;
        if (d.dbus_message_iter_init(message, &handle) &&
            d.dbus_message_iter_get_arg_type(&handle) == DBUS_TYPE_OBJECT_PATH)
            d.dbus_message_iter_get_basic(&handle, &path);
        // A portal older than request tokens answers on a path of its own.
        if (path && c.expectedPath != path) {
            c.returnedPath = path;
            d.dbus_bus_add_match(c.bus, responseRule(path).c_str(), nullptr);
        }
        return;
    }
    if (d.dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected")) {
        mState = c.answered ? State::kCancelled : State::kAskAnother;
        return;
    }
    const char* path = d.dbus_message_get_path(message);
    if (!d.dbus_message_is_signal(message, kRequest, "Response") || !path ||
        (c.expectedPath != path && c.returnedPath != path))
        return;
    DBusMessageIter results;
    dbus_uint32_t response = 2;
    if (d.dbus_message_iter_init(message, &results) &&
        d.dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_UINT32) {
        d.dbus_message_iter_get_basic(&results, &response);
        d.dbus_message_iter_next(&results);
    }
    // 1: the user cancelled; 2: the chooser ended otherwise. Both are a cancel.
    mPath = response == 0 ? localPathOfFileUri(firstUri(d, &results)).value_or(std::string()) : std::string();
    mState = mPath.empty() ? State::kCancelled : State::kPicked;
}

} // namespace platform
