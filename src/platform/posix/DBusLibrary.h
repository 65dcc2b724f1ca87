#pragma once
// libdbus, looked up at run time: the module does not need it to load, and where it is missing the bus
// is not asked. Its types and signatures come from its own headers. Linux only.
#include <dbus/dbus.h>

#include <string>

namespace platform {

#define TESSIVAR_DBUS_FUNCTIONS(X)                                                                           \
    X(dbus_threads_init_default)                                                                             \
    X(dbus_error_init)                                                                                       \
    X(dbus_error_free)                                                                                       \
    X(dbus_connection_open_private)                                                                          \
    X(dbus_connection_set_exit_on_disconnect)                                                                \
    X(dbus_connection_set_watch_functions)                                                                   \
    X(dbus_connection_set_timeout_functions)                                                                 \
    X(dbus_watch_get_unix_fd)                                                                                \
    X(dbus_watch_get_flags)                                                                                  \
    X(dbus_watch_get_enabled)                                                                                \
    X(dbus_watch_handle)                                                                                     \
    X(dbus_bus_add_match)                                                                                    \
    X(dbus_connection_send)                                                                                  \
    X(dbus_connection_read_write)                                                                            \
    X(dbus_connection_has_messages_to_send)                                                                  \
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

// [any] libdbus once per process, or null without it (or with one that lacks a function). It stays loaded: it
// keeps process-wide state, and the host may use it too.
const DBus* dbus();

// [any] The session bus the desktop announces, else systemd's per-user bus; never libdbus's own last
// resort, which would start a bus of its own. Empty when there is none.
std::string sessionBusAddress();

} // namespace platform
