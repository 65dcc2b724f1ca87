// The portal's libdbus calls, all on the request's own thread (each has a private connection of its own).
#include "platform/PortalFileChooser.h"

#include "DBusLibrary.h"
#include "platform/BackgroundThread.h"
#include "platform/FileUri.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <mutex>
#include <optional>

namespace platform {
namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kFileChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";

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

// The request as both sides see it: the UI thread reads the outcome, the request's thread writes it.
struct PortalFileRequest::Shared {
    Shared()
        : changed(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), stop(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Shared() {
        if (changed >= 0) close(changed);
        if (stop >= 0) close(stop);
    }
    static void raise(int eventFd) {
        const uint64_t one = 1;
        while (write(eventFd, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }

    std::mutex mutex;
    State state = State::kWaiting;
    std::string path;
    const int changed; // readable once `state` is settled
    const int stop;    // readable once the UI has let go
};

namespace {

using Clock = std::chrono::steady_clock;
using State = PortalFileRequest::State;

// After the UI has let go: how long the Close to the portal may take to leave.
constexpr std::chrono::milliseconds kCloseBound{250};

// [request thread] One request from connecting to its answer, on a private connection of its own that
// no other thread touches. Nothing here blocks without a bound: libdbus only reads and writes when we
// have seen its socket ready (its watches), and each step waits for the bus or the portal only so long.
class Conversation {
  public:
    Conversation(const DBus& library, std::shared_ptr<PortalFileRequest::Shared> shared,
                 PortalOpenFile request, std::string token)
        : d(library), mShared(std::move(shared)), mRequest(std::move(request)), mToken(std::move(token)) {}
    ~Conversation() {
        if (!mBus) return;
        d.dbus_connection_close(mBus);
        d.dbus_connection_unref(mBus);
    }

    void run(const std::string& address) {
        if (!connect(address)) return settle(State::kAskAnother);
        mDeadline = Clock::now() + kBusAnswerBound;
        while (!mSettled) {
            if (!step(mDeadline)) { // the UI has let go: the portal closes its chooser too
                closeChooser();
                return;
            }
            if (!mSettled && mDeadline && Clock::now() >= *mDeadline)
                settle(mBusAnswered ? State::kAskAnother : State::kBusSilent);
        }
    }

  private:
    // Connects (a socket's connect, which a listening bus accepts at once) and says Hello, without
    // waiting for the answer: libdbus's own registration would wait for the bus without a bound.
    bool connect(const std::string& address) {
        DBusError error;
        d.dbus_error_init(&error);
        mBus = d.dbus_connection_open_private(address.c_str(), &error);
        d.dbus_error_free(&error);
        if (!mBus) return false;
        d.dbus_connection_set_exit_on_disconnect(mBus, FALSE); // the host goes on when the bus goes
        if (!d.dbus_connection_set_watch_functions(mBus, &Conversation::addWatch, &Conversation::removeWatch,
                                                   &Conversation::toggleWatch, this, nullptr) ||
            // No timeouts of libdbus's own: we await no reply through it.
            !d.dbus_connection_set_timeout_functions(
                mBus, [](DBusTimeout*, void*) -> dbus_bool_t { return TRUE; }, [](DBusTimeout*, void*) {},
                [](DBusTimeout*, void*) {}, nullptr, nullptr))
            return false;
        return send(
            d.dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"),
            &mHelloSerial);
    }

    static dbus_bool_t addWatch(DBusWatch* watch, void* self) {
        static_cast<Conversation*>(self)->mWatches.push_back(watch);
        return TRUE;
    }
    static void removeWatch(DBusWatch* watch, void* self) {
        auto& watches = static_cast<Conversation*>(self)->mWatches;
        watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
    }
    static void toggleWatch(DBusWatch*, void*) {} // looked at before each wait

    // Sends and lets go of `message`; false when there is none or it cannot be queued.
    bool send(DBusMessage* message, dbus_uint32_t* serial) {
        const bool sent = message && d.dbus_connection_send(mBus, message, serial);
        if (message) d.dbus_message_unref(message);
        return sent;
    }

    // Waits for the connection (and the UI, unless it has let go already), at most until `until`, and
    // takes in what has come; false once the UI has let go.
    bool step(std::optional<Clock::time_point> until, bool uiThere = true) {
        std::vector<pollfd> fds;
        std::vector<DBusWatch*> watched;
        for (DBusWatch* watch : mWatches) {
            if (!d.dbus_watch_get_enabled(watch)) continue;
            const unsigned flags = d.dbus_watch_get_flags(watch);
            fds.push_back({d.dbus_watch_get_unix_fd(watch),
                           static_cast<short>(((flags & DBUS_WATCH_READABLE) ? POLLIN : 0) |
                                              ((flags & DBUS_WATCH_WRITABLE) ? POLLOUT : 0)),
                           0});
            watched.push_back(watch);
        }
        fds.push_back({uiThere ? mShared->stop : -1, POLLIN, 0});
        int timeout = -1;
        if (until)
            timeout = static_cast<int>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(*until - Clock::now()).count()));
        if (::poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) { // cannot wait: give up
            settle(State::kAskAnother);
            return true;
        }
        if (fds.back().revents) return false;
        for (size_t i = 0; i < watched.size(); ++i) {
            const short seen = fds[i].revents;
            // Handling one watch may remove another.
            if (!seen || std::find(mWatches.begin(), mWatches.end(), watched[i]) == mWatches.end()) continue;
            d.dbus_watch_handle(watched[i], ((seen & POLLIN) ? DBUS_WATCH_READABLE : 0) |
                                                ((seen & POLLOUT) ? DBUS_WATCH_WRITABLE : 0) |
                                                ((seen & POLLHUP) ? DBUS_WATCH_HANGUP : 0) |
                                                ((seen & POLLERR) ? DBUS_WATCH_ERROR : 0));
        }
        while (!mSettled) {
            DBusMessage* message = d.dbus_connection_pop_message(mBus);
            if (!message) break;
            take(message);
            d.dbus_message_unref(message);
        }
        return true;
    }

    void settle(State state, std::string path = {}) {
        mSettled = true;
        {
            std::lock_guard<std::mutex> lock(mShared->mutex);
            mShared->state = state;
            mShared->path = std::move(path);
        }
        PortalFileRequest::Shared::raise(mShared->changed);
    }

    // Asks the portal to close a chooser it may have opened (no answer awaited), and lets the call leave.
    void closeChooser() {
        if (mOpenSerial == 0) return;
        const std::string& path = mReturnedPath.empty() ? mExpectedPath : mReturnedPath;
        DBusMessage* close = d.dbus_message_new_method_call(kPortal, path.c_str(), kRequest, "Close");
        if (close) d.dbus_message_set_no_reply(close, TRUE);
        if (!send(close, nullptr)) return;
        const Clock::time_point until = Clock::now() + kCloseBound;
        while (d.dbus_connection_has_messages_to_send(mBus) && Clock::now() < until && !mSettled)
            step(until, false);
    }

    // Subscribed to the Response before the call goes out, so that no answer can pass before it.
    bool sendOpenFile() {
        d.dbus_bus_add_match(mBus, responseRule(mExpectedPath).c_str(), nullptr); // no reply awaited
        return send(openFileCall(d, mRequest, mToken), &mOpenSerial);
    }

    void take(DBusMessage* message) {
        const int type = d.dbus_message_get_type(message);
        const bool reply = type == DBUS_MESSAGE_TYPE_METHOD_RETURN || type == DBUS_MESSAGE_TYPE_ERROR;
        const dbus_uint32_t serial = reply ? d.dbus_message_get_reply_serial(message) : 0;
        if (reply && serial == mHelloSerial) {
            mBusAnswered = true;
            const char* name = nullptr; // ours on the bus: ":1.42"
            DBusMessageIter argument;
            if (type == DBUS_MESSAGE_TYPE_METHOD_RETURN && d.dbus_message_iter_init(message, &argument) &&
                d.dbus_message_iter_get_arg_type(&argument) == DBUS_TYPE_STRING)
                d.dbus_message_iter_get_basic(&argument, &name);
            if (!name) return settle(State::kAskAnother);
            std::string sender = name[0] == ':' ? name + 1 : name; // -> "1_42"
            std::replace(sender.begin(), sender.end(), '.', '_');
            mExpectedPath = std::string(kPortalPath) + "/request/" + sender + "/" + mToken;
            // The chooser opens once the portal has said which version of it runs.
            if (!send(versionCall(d), &mVersionSerial)) return settle(State::kAskAnother);
            mDeadline = Clock::now() + kPortalAnswerBound;
            return;
        }
        if (reply && mOpenSerial == 0 && serial == mVersionSerial) {
            if (type == DBUS_MESSAGE_TYPE_ERROR) // no portal (ServiceUnknown), or none with a file chooser
                return settle(State::kAskAnother);
            // current_folder counts for OpenFile from version 4 on; older choosers open where they like.
            if (versionOf(d, message) < 4 && !mRequest.folder.empty() && mRequest.otherChooserOpensFolder)
                return settle(State::kAskAnother);
            if (!sendOpenFile()) return settle(State::kAskAnother);
            mDeadline = Clock::now() + kPortalAnswerBound;
            return;
        }
        if (reply && mOpenSerial != 0 && serial == mOpenSerial) {
            mAnswered = true;
            mDeadline.reset(); // the chooser is open: the user takes the time they need
            if (type == DBUS_MESSAGE_TYPE_ERROR) return settle(State::kAskAnother);
            DBusMessageIter handle;
            const char* path = nullptr;
            if (d.dbus_message_iter_init(message, &handle) &&
                d.dbus_message_iter_get_arg_type(&handle) == DBUS_TYPE_OBJECT_PATH)
                d.dbus_message_iter_get_basic(&handle, &path);
            // A portal older than request tokens answers on a path of its own.
            if (path && mExpectedPath != path) {
                mReturnedPath = path;
                d.dbus_bus_add_match(mBus, responseRule(path).c_str(), nullptr);
            }
            return;
        }
        if (d.dbus_message_is_signal(message, DBUS_INTERFACE_LOCAL, "Disconnected"))
            return settle(mAnswered ? State::kCancelled : State::kAskAnother);
        const char* path = d.dbus_message_get_path(message);
        if (!d.dbus_message_is_signal(message, kRequest, "Response") || !path ||
            (mExpectedPath != path && mReturnedPath != path))
            return;
        DBusMessageIter results;
        dbus_uint32_t response = 2;
        if (d.dbus_message_iter_init(message, &results) &&
            d.dbus_message_iter_get_arg_type(&results) == DBUS_TYPE_UINT32) {
            d.dbus_message_iter_get_basic(&results, &response);
            d.dbus_message_iter_next(&results);
        }
        // 1: the user cancelled; 2: the chooser ended otherwise. Both are a cancel.
        std::string picked =
            response == 0 ? localPathOfFileUri(firstUri(d, &results)).value_or(std::string()) : std::string();
        if (picked.empty())
            settle(State::kCancelled);
        else
            settle(State::kPicked, std::move(picked));
    }

    const DBus& d;
    std::shared_ptr<PortalFileRequest::Shared> mShared;
    const PortalOpenFile mRequest;
    const std::string mToken;
    DBusConnection* mBus = nullptr;
    std::vector<DBusWatch*> mWatches;
    dbus_uint32_t mHelloSerial = 0, mVersionSerial = 0, mOpenSerial = 0; // 0: not sent
    std::string mExpectedPath, mReturnedPath;                            // where the Response may come
    std::optional<Clock::time_point> mDeadline;                          // for the answer awaited now
    bool mBusAnswered = false;                                           // Hello's reply came
    bool mAnswered = false;                                              // OpenFile's reply came
    bool mSettled = false;
};

} // namespace

std::unique_ptr<PortalFileRequest> PortalFileRequest::open(const PortalOpenFile& request) {
    const std::string address = sessionBusAddress();
    auto shared = std::make_shared<Shared>();
    if (address.empty() || shared->changed < 0 || shared->stop < 0) return nullptr;
    static unsigned calls = 0;
    const std::string token = "tessivar" + std::to_string(++calls);
    const bool started = runInBackground(
        [shared, request, token, address] {
            const DBus* d = dbus();
            if (!d) {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->state = State::kAskAnother;
            } else {
                Conversation(*d, shared, request, token).run(address);
            }
            Shared::raise(shared->changed);
        },
        [shared] { Shared::raise(shared->stop); });
    if (!started) return nullptr;
    return std::unique_ptr<PortalFileRequest>(new PortalFileRequest(std::move(shared)));
}

PortalFileRequest::~PortalFileRequest() {
    Shared::raise(mShared->stop);
}

int PortalFileRequest::descriptor() const {
    return mShared->changed;
}

PortalFileRequest::State PortalFileRequest::poll() {
    if (mState != State::kWaiting) return mState;
    std::lock_guard<std::mutex> lock(mShared->mutex);
    mState = mShared->state;
    mPath = mShared->path;
    return mState;
}

} // namespace platform
