// The X11 editor's tooltip and the files dragged onto it, through the real module under Xvfb: the pointer
// moved by the server (as a user's), and a drag source of our own on another connection speaking the
// freedesktop drag-and-drop protocol (XDND) as a file manager does.
#include "editor/SlotPanels.h"
#include "editor_x11_fixture.h"
#include "framework/graphics/IGraphicsX11.h"
#include "framework/graphics/TooltipPicture.h"
#include "xdnd_drag_source.h"

#include <X11/Xatom.h>

#include <chrono>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace editor_x11;
using xdnd::DragSource;
using xdnd::fileUri;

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

TEST_F(EditorX11, AFileOrAFoldersAudioFilesDraggedOntoASlotLoadThereAndOtherFoldersOrUrisAreRefused) {
    host::testing::TemporaryFolder folder;
    const std::string file = folder.file("k\u00e9 k.wav"); // a space and a letter beyond ASCII, escaped
    ASSERT_TRUE(host::testing::writeTestSample(file, host::testing::makeTestSample(1, 100)));
    // A kit (its audio files in the arrows' order, by name), and a folder of no audio file.
    const std::string kit = folder.makeFolder("kit"), docs = folder.makeFolder("docs");
    for (const char* name : {"b.wav", "a.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(kit + "/" + name, host::testing::makeTestSample(2, 100)));
    std::ofstream(kit + "/notes.txt") << "not a sound";
    std::ofstream(docs + "/notes.txt") << "not a sound";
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
    source.own();
    const auto [rootX, rootY] = onScreen(SlotPanels::PanelRect(0));
    const Atom copy = source.atom("XdndActionCopy");

    const struct {
        std::string list;
        bool typesInList; // more than three types: listed in a property of the source's window
        bool taken;
    } cases[] = {
        {"# dragged\r\n" + fileUri(file) + "\r\n", false, true},
        {fileUri(kit) + "\r\n", false, true},
        {fileUri(docs) + "\r\n", true, false},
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
    // The kit filled slot 0 and the one after it; the refused ones left them so.
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{0, kit + "/a.wav"}, {1, kit + "/b.wav"}}));
}

} // namespace

namespace {

// An answer counts only for the drag that asked: the late answer of a drag that left (it had not
// answered yet) does not drop its files with the next drag's.
TEST_F(EditorX11, ALateAnswerOfAnEarlierDragIsNotTakenForTheNextOne) {
    host::testing::TemporaryFolder folder;
    for (const char* name : {"old.wav", "new.wav"})
        ASSERT_TRUE(host::testing::writeTestSample(folder.file(name), host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());
    const auto [rootX, rootY] = onScreen(SlotPanels::PanelRect(0));
    DragSource early(display_), late(display_);
    early.list = fileUri(folder.file("old.wav")) + "\r\n";
    late.list = fileUri(folder.file("new.wav")) + "\r\n";
    early.holdAnswers = late.holdAnswers = true;
    const auto handle = [&](XEvent& event) {
        early.handle(event);
        late.handle(event);
    };

    early.own();
    early.enterAt(child_, rootX, rootY, 1000);
    ASSERT_TRUE(pumpUntil([&] { return !early.held.empty(); }, handle));
    early.send(child_, "XdndLeave", 0, 0, 0, 0);
    late.own();
    late.enterAt(child_, rootX, rootY, 2000);
    ASSERT_TRUE(pumpUntil([&] { return !late.held.empty(); }, handle));
    early.answerHeld();
    late.answerHeld();
    ASSERT_TRUE(pumpUntil([&] { return !late.status.empty(); }, handle));
    EXPECT_EQ(late.status[1] & 1, 1);
    late.send(child_, "XdndDrop", 0, 2000, 0, 0);
    ASSERT_TRUE(pumpUntil([&] { return !late.finished.empty(); }, handle));
    EXPECT_EQ(late.finished[1] & 1, 1);
    EXPECT_TRUE(early.status.empty());
    EXPECT_TRUE(early.finished.empty());
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{0, folder.file("new.wav")}}));
}

// A drop fills the slot under it and those after it, so the column bounds the files looked at: on column
// 10 a drop takes two (a missing third does not refuse it, a missing second does), on column 9 three. A
// drag refused over one column is taken over the next.
TEST_F(EditorX11, ADropLooksOnlyAtTheFilesTheSlotsCanTake) {
    host::testing::TemporaryFolder folder;
    const std::string a = folder.file("a.wav"), b = folder.file("b.wav"), gone = folder.file("gone.wav");
    for (const std::string& file : {a, b})
        ASSERT_TRUE(host::testing::writeTestSample(file, host::testing::makeTestSample(1, 100)));
    ASSERT_TRUE(instance_->setupProcessing(48000, 512, kSample32));
    ASSERT_NO_FATAL_FAILURE(open());
    const auto listOf = [](std::initializer_list<std::string> files) {
        std::string list;
        for (const std::string& file : files)
            list += fileUri(file) + "\r\n";
        return list;
    };

    const struct {
        const char* what;
        std::string list;
        std::vector<int> columns; // where it moves, in turn; dropped on the last
        std::vector<bool> taken;  // at each
    } cases[] = {
        {"second missing on column 10", listOf({b, gone, a}), {10}, {false}},
        {"third missing on column 9, then 10", listOf({a, b, gone, folder.path()}), {9, 10}, {false, true}},
    };
    long time = 1000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DragSource source(display_);
        source.list = c.list;
        source.own();
        const auto handle = [&](XEvent& event) { source.handle(event); };
        source.send(child_, "XdndEnter", 5L << 24, static_cast<long>(source.atom("text/uri-list")), None,
                    None);
        for (size_t i = 0; i < c.columns.size(); ++i) {
            const auto [rootX, rootY] = onScreen(SlotPanels::PanelRect(c.columns[i]));
            source.status.clear();
            source.send(child_, "XdndPosition", 0, static_cast<long>(rootX) << 16 | rootY, ++time,
                        static_cast<long>(source.atom("XdndActionCopy")));
            ASSERT_TRUE(pumpUntil([&] { return !source.status.empty(); }, handle));
            EXPECT_EQ(source.status[1] & 1, c.taken[i] ? 1 : 0);
        }
        source.send(child_, "XdndDrop", 0, time, 0, 0);
        ASSERT_TRUE(pumpUntil([&] { return !source.finished.empty(); }, handle));
        EXPECT_EQ(source.finished[1] & 1, c.taken.back() ? 1 : 0);
    }
    ASSERT_TRUE(host::testing::waitForLoads(*instance_));
    std::vector<uint8_t> saved;
    ASSERT_TRUE(instance_->saveState(saved));
    EXPECT_EQ(saved, host::testing::stateWithSlots({{10, a}, {11, b}}));
}

} // namespace
