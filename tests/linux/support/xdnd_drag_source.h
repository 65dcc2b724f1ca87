#pragma once
// A file manager's side of a drag (XDND), on a connection of the test's: it owns the drag's selection,
// sends the protocol's messages and hands over its uri-list when asked, at once or when told to.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace xdnd {

// Every byte but the unreserved ones and '/' escaped, as file managers write paths.
inline std::string fileUri(const std::string& path) {
    std::string uri = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            uri += escape;
        }
    }
    return uri;
}

struct DragSource {
    explicit DragSource(Display* display) : display(display) {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        for (const char* name : {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave",
                                 "XdndDrop", "XdndFinished", "XdndSelection", "XdndTypeList", "text/uri-list",
                                 "XdndActionCopy", "XdndActionMove", "text/plain", "UTF8_STRING"})
            atoms.push_back(XInternAtom(display, name, False));
    }
    ~DragSource() { XDestroyWindow(display, window); }
    Atom atom(const char* name) { return XInternAtom(display, name, True); }

    // Takes the drag's selection (as a drag starts).
    void own() { XSetSelectionOwner(display, atom("XdndSelection"), window, CurrentTime); }

    void send(Window target, const char* type, long l1, long l2, long l3, long l4) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = target;
        event.xclient.message_type = atom(type);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(window);
        event.xclient.data.l[1] = l1, event.xclient.data.l[2] = l2;
        event.xclient.data.l[3] = l3, event.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &event);
        XFlush(display);
    }
    // Enters `target` offering text/uri-list, then moves to (rootX, rootY) at `time`.
    void enterAt(Window target, int rootX, int rootY, long time) {
        send(target, "XdndEnter", 5L << 24, static_cast<long>(atom("text/uri-list")), None, None);
        send(target, "XdndPosition", 0, static_cast<long>(rootX) << 16 | rootY, time,
             static_cast<long>(atom("XdndActionCopy")));
    }

    // Answers a request for the list (now, or later with answerHeld), and notes the target's answers.
    void handle(XEvent& event) {
        if (event.type == SelectionRequest && event.xselectionrequest.owner == window) {
            if (holdAnswers)
                held.push_back(event.xselectionrequest);
            else
                answer(event.xselectionrequest);
        } else if (event.type == ClientMessage && event.xclient.window == window) {
            if (event.xclient.message_type == atom("XdndStatus"))
                status.assign(event.xclient.data.l, event.xclient.data.l + 5);
            else if (event.xclient.message_type == atom("XdndFinished"))
                finished.assign(event.xclient.data.l, event.xclient.data.l + 5);
        }
    }
    void answerHeld() {
        for (const XSelectionRequestEvent& request : held)
            answer(request);
        held.clear();
    }

    Display* display;
    Window window;
    std::vector<Atom> atoms; // interned once, so that atom() finds them
    std::string list;
    bool holdAnswers = false;
    std::vector<XSelectionRequestEvent> held;
    std::vector<long> status, finished; // the target's last answers

  private:
    void answer(const XSelectionRequestEvent& request) {
        XEvent notify{};
        notify.xselection.type = SelectionNotify;
        notify.xselection.requestor = request.requestor;
        notify.xselection.selection = request.selection;
        notify.xselection.target = request.target;
        notify.xselection.time = request.time;
        notify.xselection.property = None;
        if (request.target == atom("text/uri-list")) {
            XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(list.data()),
                            static_cast<int>(list.size()));
            notify.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &notify);
        XFlush(display);
    }
};

} // namespace xdnd
