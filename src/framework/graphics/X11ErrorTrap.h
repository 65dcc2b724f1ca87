#pragma once
// Requests that may fail for reasons outside our control (a server that cannot share memory, a drag
// source's window that is already gone): their error must not reach the host's handler, whose default
// (Xlib's) ends the process. The handler is ours only for one round trip. [UI]
#include <X11/Xlib.h>

namespace x11 {

namespace detail {
inline bool gFailed = false;
inline int noteFailure(Display*, XErrorEvent*) {
    gFailed = true;
    return 0;
}
} // namespace detail

// Runs `requests` on `display` and waits for the server; false when any of them failed.
template <typename Requests> bool succeeds(Display* display, Requests&& requests) {
    XSync(display, False); // earlier errors are not ours to catch
    detail::gFailed = false;
    const XErrorHandler previous = XSetErrorHandler(detail::noteFailure);
    const bool sent = requests();
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && !detail::gFailed;
}

} // namespace x11
