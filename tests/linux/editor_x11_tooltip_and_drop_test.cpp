// The X11 editor's tooltip and the files dragged onto it, through the real module under Xvfb: the pointer
// moved by the server (as a user's), and a drag source of our own on another connection speaking the
// freedesktop drag-and-drop protocol (XDND) as a file manager does.
#include "editor/SlotPanels.h"
#include "editor_x11_fixture.h"
#include "framework/graphics/IGraphicsX11.h"
#include "framework/graphics/TooltipPicture.h"

#include <X11/Xatom.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace editor_x11;

// A mapped window over everything that no window manager handles: a tooltip.
Window shownTooltip(Display* display) {
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.override_redirect &&
            attributes.map_state == IsViewable)
            found = children[i];
    }
    if (children) XFree(children);
    return found;
}

// Every byte but the unreserved ones and '/' escaped, as file managers write paths.
std::string fileUri(const std::string& path) {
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

TEST_F(EditorX11, APointerRestingOnAPanelShowsItsTooltipBesideItUntilItLeaves) {
    const IRECT panel = SlotPanels::PanelRect(0);
    const int x = static_cast<int>((panel.L + panel.R) / 2), y = static_cast<int>((panel.T + panel.B) / 2);
    PixelImage expected;
    compositorPicture([&](IGraphics& ui) {
        expected = PaintTooltip(ui.GetFont("Roboto-Regular"), ui.GetTooltip(x, y), 1.f);
    });
    ASSERT_GT(expected.width, 0);
    ASSERT_NO_FATAL_FAILURE(open());

    XWarpPointer(display_, None, child_, 0, 0, 0, 0, x, y);
    XFlush(display_);
    const auto moved = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return shownTooltip(display_) != 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - moved, std::chrono::milliseconds(kTooltipDelayMs));

    // The slot's text as the painter draws it, below and to the right of the pointer.
    const Window tip = shownTooltip(display_);
    int rootX = 0, rootY = 0, tipX = 0, tipY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, child_, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
    XTranslateCoordinates(display_, tip, DefaultRootWindow(display_), 0, 0, &tipX, &tipY, &child);
    EXPECT_EQ(tipX, rootX + 12);
    EXPECT_EQ(tipY, rootY + 20);
    EXPECT_EQ(differingPixels(windowPixels(tip), expected), 0);

    // Off the editor, into the host's window around it: gone.
    XWarpPointer(display_, None, parent_, 0, 0, 0, 0, 1300, 500);
    XFlush(display_);
    EXPECT_TRUE(pumpUntil([&] { return shownTooltip(display_) == 0; }));
}

// A file manager's side of a drag: it owns the drag's selection and hands over its uri-list.
struct DragSource {
    explicit DragSource(Display* display) : display(display) {
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        for (const char* name : {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndDrop",
                                 "XdndFinished", "XdndSelection", "XdndTypeList", "text/uri-list",
                                 "XdndActionCopy", "XdndActionMove", "text/plain", "UTF8_STRING"})
            atoms.push_back(XInternAtom(display, name, False));
    }
    ~DragSource() { XDestroyWindow(display, window); }
    Atom atom(const char* name) { return XInternAtom(display, name, True); }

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

    // Answers the target's request for the list, and notes its answers.
    void handle(XEvent& event) {
        if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            XEvent notify{};
            notify.xselection.type = SelectionNotify;
            notify.xselection.requestor = request.requestor;
            notify.xselection.selection = request.selection;
            notify.xselection.target = request.target;
            notify.xselection.time = request.time;
            notify.xselection.property = None;
            if (request.target == atom("text/uri-list")) {
                XChangeProperty(display, request.requestor, request.property, request.target, 8,
                                PropModeReplace, reinterpret_cast<const unsigned char*>(list.data()),
                                static_cast<int>(list.size()));
                notify.xselection.property = request.property;
            }
            XSendEvent(display, request.requestor, False, NoEventMask, &notify);
            XFlush(display);
        } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndStatus")) {
            status.assign(event.xclient.data.l, event.xclient.data.l + 5);
        } else if (event.type == ClientMessage && event.xclient.message_type == atom("XdndFinished")) {
            finished.assign(event.xclient.data.l, event.xclient.data.l + 5);
        }
    }

    Display* display;
    Window window;
    std::vector<Atom> atoms; // interned once, so that atom() finds them
    std::string list;
    std::vector<long> status, finished; // the target's last answers
};

TEST_F(EditorX11, AFileDraggedOntoASlotLoadsThereAndFoldersOrOtherUrisAreRefused) {
    host::testing::TemporaryFolder folder;
    const std::string file = folder.file("k\u00e9 k.wav"); // a space and a letter beyond ASCII, escaped
    ASSERT_TRUE(host::testing::writeTestSample(file, host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* version = nullptr;
    XGetWindowProperty(display_, child_, XInternAtom(display_, "XdndAware", False), 0, 1, False, XA_ATOM,
                       &type, &format, &count, &after, &version);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(*reinterpret_cast<const Atom*>(version), 5u);
    XFree(version);

    DragSource source(display_);
    XSetSelectionOwner(display_, source.atom("XdndSelection"), source.window, CurrentTime);
    const IRECT panel = SlotPanels::PanelRect(0);
    int rootX = 0, rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display_, child_, DefaultRootWindow(display_),
                          static_cast<int>((panel.L + panel.R) / 2),
                          static_cast<int>((panel.T + panel.B) / 2), &rootX, &rootY, &child);
    const Atom copy = source.atom("XdndActionCopy");

    const struct {
        std::string list;
        bool typesInList; // more than three types: listed in a property of the source's window
        bool taken;
    } cases[] = {
        {"# dragged\r\n" + fileUri(file) + "\r\n", false, true},
        {fileUri(folder.path()) + "\r\n", true, false},
        {"https://example.com/k.wav\r\n", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        source.list = c.list;
        source.status.clear(), source.finished.clear();
        const Atom offered[] = {source.atom("text/plain"), source.atom("UTF8_STRING"),
                                source.atom("XdndActionMove"), source.atom("text/uri-list")};
        if (c.typesInList)
            XChangeProperty(display_, source.window, source.atom("XdndTypeList"), XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(offered), 4);
        source.send(child_, "XdndEnter", 5L << 24 | (c.typesInList ? 1 : 0), static_cast<long>(offered[3]),
                    static_cast<long>(offered[0]), None);
        // Asked to move, it copies: the file manager must keep the file.
        source.send(child_, "XdndPosition", 0, static_cast<long>(rootX) << 16 | rootY, CurrentTime,
                    static_cast<long>(source.atom("XdndActionMove")));
        const auto handle = [&](XEvent& event) { source.handle(event); };
        ASSERT_TRUE(pumpUntil([&] { return !source.status.empty(); }, handle));
        EXPECT_EQ(source.status[0], static_cast<long>(child_));
        EXPECT_EQ(source.status[1] & 1, c.taken ? 1 : 0);
        EXPECT_EQ(source.status[4], c.taken ? static_cast<long>(copy) : None);
        source.send(child_, "XdndDrop", 0, CurrentTime, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return !source.finished.empty(); }, handle));
        EXPECT_EQ(source.finished[1] & 1, c.taken ? 1 : 0);
        EXPECT_EQ(source.finished[2], c.taken ? static_cast<long>(copy) : None);
    }
    // The refused ones left the slot as the first drop made it.
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{0, file}}));
}

} // namespace
