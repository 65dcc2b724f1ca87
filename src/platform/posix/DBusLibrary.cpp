/*
 * Fills a table of libdbus function pointers at run time and works out the address of the session
 * bus. The two functions do not call each other: a caller needs both a non-null table and a
 * non-empty address before it can open a connection.
 */
#include "DBusLibrary.h"

#include "platform/DynamicLibrary.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>

namespace platform {

const DBus* dbus() {
    // Runs once, on the first call, while other threads that call meanwhile wait for it. A failure
    // is kept too: null stays null for the life of the process.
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
        // Our connections live on threads of ours, beside whatever the host does with libdbus.
        return complete && d.dbus_threads_init_default() ? &d : nullptr;
    }();
    return loaded;
}

std::string sessionBusAddress() {
    const char* announced = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (announced && *announced) return announced;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) return {};
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode)) return {};
    std::string address = "unix:path=";
    // Other bytes become % and two hex digits, so a space (0x20) is written %20; a bare comma or
    // semicolon would be read as address syntax.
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

} // namespace platform
