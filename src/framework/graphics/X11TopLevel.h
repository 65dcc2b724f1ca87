#pragma once
// The host's top-level window around the editor's: what the editor's own windows (a tooltip, the file
// chooser's dialog) are marked as belonging to, since window managers honour that only on top-level
// windows. [UI]
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace x11 {

// The atom of `name`, or XCB_ATOM_NONE (one round trip).
inline xcb_atom_t atom(xcb_connection_t* connection, const char* name, bool onlyIfExists = false) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, onlyIfExists, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

// The highest ancestor of `window` that the window manager marked with WM_STATE; without a window
// manager, the one just below the root. A window that is gone ends the search.
inline xcb_window_t hostTopLevel(xcb_connection_t* connection, xcb_window_t window) {
    const xcb_atom_t wmState = atom(connection, "WM_STATE", true);
    xcb_window_t marked = 0, topmost = window;
    for (xcb_window_t w = window;;) {
        // Both questions at once: one round trip for each level.
        const auto property = xcb_get_property(connection, 0, w, wmState, XCB_GET_PROPERTY_TYPE_ANY, 0, 0);
        const auto tree = xcb_query_tree(connection, w);
        xcb_get_property_reply_t* state = xcb_get_property_reply(connection, property, nullptr);
        if (wmState != XCB_ATOM_NONE && state && state->type != XCB_ATOM_NONE) marked = w;
        std::free(state);
        xcb_query_tree_reply_t* up = xcb_query_tree_reply(connection, tree, nullptr);
        const xcb_window_t parent = up ? up->parent : 0, root = up ? up->root : 0;
        std::free(up);
        if (parent == root || parent == 0) break;
        topmost = w = parent;
    }
    return marked ? marked : topmost;
}

} // namespace x11
