#pragma once
// The host's top-level window around the editor's: what the editor's own windows (a tooltip, the file
// chooser's dialog) are marked as belonging to, since window managers honour that only on top-level
// windows. [UI]
#include <X11/Xlib.h>

namespace x11 {

// The highest ancestor of `window` that the window manager marked with WM_STATE; without a window
// manager, the one just below the root.
inline Window hostTopLevel(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    Window marked = 0, topmost = window;
    for (Window w = window;;) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &items,
                               &after, &data) == Success &&
            type != None)
            marked = w;
        if (data) XFree(data);
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, w, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        if (parent == root || parent == 0) break;
        topmost = w = parent;
    }
    return marked ? marked : topmost;
}

} // namespace x11
