#include "X11DropTarget.h"

#include "FileUriList.h"
#include "IGraphics.h"
#include "X11ErrorTrap.h"
#include "platform/FileStamp.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

constexpr long kProtocolVersion = 5;
// Far more than any list of files a user drags; a list sent in parts (INCR) is refused.
constexpr long kMaxListLongs = 1 << 20;

// The files the list names, in order; empty when it names anything else, or a folder, or a file that is
// not there.
std::vector<WideString> filesOf(const std::string& list) {
    std::vector<WideString> paths = filePathsFromUriList(list);
    for (const WideString& path : paths)
        if (!platform::fileStamp(path)) return {};
    return paths;
}

} // namespace

void X11DropTarget::Open(Display* display, Window window) {
    const char* names[] = {"XdndAware",    "XdndEnter",     "XdndPosition",   "XdndStatus",
                           "XdndLeave",    "XdndDrop",      "XdndFinished",   "XdndSelection",
                           "XdndTypeList", "text/uri-list", "XdndActionCopy", "INCR"};
    Atom atoms[std::size(names)];
    XInternAtoms(display, const_cast<char**>(names), static_cast<int>(std::size(names)), False, atoms);
    mAtoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4],  atoms[5],
              atoms[6], atoms[7], atoms[8], atoms[9], atoms[10], atoms[11]};
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes)) return;
    mDisplay = display, mWindow = window, mRoot = attributes.root;
    const Atom version = kProtocolVersion;
    XChangeProperty(display, window, mAtoms.aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

void X11DropTarget::Close() {
    EndDrag();
    mDisplay = nullptr;
    mWindow = mRoot = 0;
}

bool X11DropTarget::HandleEvent(const XEvent& event) {
    if (!mDisplay) return false;
    if (event.type == SelectionNotify) {
        if (event.xselection.requestor != mWindow || event.xselection.selection != mAtoms.selection)
            return false;
        OnListArrived(event.xselection);
        return true;
    }
    if (event.type != ClientMessage || event.xclient.window != mWindow || event.xclient.format != 32)
        return false;
    const XClientMessageEvent& message = event.xclient;
    const auto source = static_cast<Window>(message.data.l[0]);
    if (message.message_type == mAtoms.enter) {
        OnEnter(message);
    } else if (message.message_type == mAtoms.position) {
        if (source == mSource) OnPosition(message);
    } else if (message.message_type == mAtoms.leave) {
        if (source == mSource) {
            EndDrag();
            mGraphics.OnDragLeave();
        }
    } else if (message.message_type == mAtoms.drop) {
        if (source == mSource) OnDrop(message);
    } else {
        return false;
    }
    return true;
}

void X11DropTarget::OnEnter(const XClientMessageEvent& message) {
    if (mSource) mGraphics.OnDragLeave(); // the last drag never said it ended
    EndDrag();
    mSource = static_cast<Window>(message.data.l[0]);
    std::vector<Atom> types;
    if (message.data.l[1] & 1) { // more than three: in a property of the source's window
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool read = x11::succeeds(mDisplay, [&] {
            return XGetWindowProperty(mDisplay, mSource, mAtoms.typeList, 0, 1024, False, XA_ATOM, &type,
                                      &format, &count, &after, &data) == Success;
        });
        if (read && data && type == XA_ATOM && format == 32) {
            const auto* list = reinterpret_cast<const Atom*>(data);
            types.assign(list, list + count);
        }
        if (data) XFree(data);
    } else {
        for (int i = 2; i < 5; ++i)
            types.push_back(static_cast<Atom>(message.data.l[i]));
    }
    mOffersFiles = std::find(types.begin(), types.end(), mAtoms.uriList) != types.end();
}

void X11DropTarget::OnPosition(const XClientMessageEvent& message) {
    mRootX = static_cast<int>((message.data.l[2] >> 16) & 0xFFFF);
    mRootY = static_cast<int>(message.data.l[2] & 0xFFFF);
    if (mOffersFiles && mData != Data::kHere) {
        mPositionWaits = true;
        if (mData == Data::kNone) Ask(static_cast<Time>(message.data.l[3]));
        return;
    }
    AnswerPosition();
}

void X11DropTarget::OnDrop(const XClientMessageEvent& message) {
    mPositionWaits = false;
    if (mOffersFiles && mData != Data::kHere) {
        mDropWaits = true;
        if (mData == Data::kNone) Ask(static_cast<Time>(message.data.l[2]));
        return;
    }
    FinishDrop();
}

void X11DropTarget::Ask(Time time) {
    mData = Data::kAsked;
    XConvertSelection(mDisplay, mAtoms.selection, mAtoms.uriList, mAtoms.selection, mWindow, time);
    XFlush(mDisplay);
}

void X11DropTarget::OnListArrived(const XSelectionEvent& event) {
    if (mData != Data::kAsked) { // no drag waits for it (any more)
        if (event.property != None) XDeleteProperty(mDisplay, mWindow, event.property);
        return;
    }
    mData = Data::kHere;
    mPaths.clear();
    if (event.property != None) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(mDisplay, mWindow, event.property, 0, kMaxListLongs, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data && format == 8 && type != mAtoms.incr && after == 0)
            mPaths = filesOf(std::string(reinterpret_cast<const char*>(data), count));
        if (data) XFree(data);
    }
    if (mDropWaits)
        FinishDrop();
    else if (mPositionWaits)
        AnswerPosition();
}

bool X11DropTarget::PointerAt(float& x, float& y) const {
    int windowX = 0, windowY = 0;
    Window child = 0;
    if (!XTranslateCoordinates(mDisplay, mRoot, mWindow, mRootX, mRootY, &windowX, &windowY, &child))
        return false;
    const float scale = mGraphics.GetTotalScale();
    x = static_cast<float>(windowX) / scale, y = static_cast<float>(windowY) / scale;
    return true;
}

void X11DropTarget::AnswerPosition() {
    mPositionWaits = false;
    float x = 0.f, y = 0.f;
    const bool taken = !mPaths.empty() && PointerAt(x, y) && mGraphics.OnDragOver(x, y, mPaths);
    if (!mDisplay) return;
    // Every move is to come (bit 1, no rectangle): which slots take the files depends on the column.
    SendToSource(mAtoms.status, (taken ? 1 : 0) | 2, 0, taken ? static_cast<long>(mAtoms.copy) : None);
}

void X11DropTarget::FinishDrop() {
    float x = 0.f, y = 0.f;
    const bool taken = !mPaths.empty() && PointerAt(x, y) && mGraphics.OnDrop(x, y, mPaths);
    if (!mDisplay) return; // the editor closed meanwhile
    if (!taken) mGraphics.OnDragLeave();
    if (!mDisplay) return;
    SendToSource(mAtoms.finished, taken ? 1 : 0, taken ? static_cast<long>(mAtoms.copy) : None, 0);
    EndDrag();
}

void X11DropTarget::EndDrag() {
    mSource = 0;
    mOffersFiles = false;
    mData = Data::kNone;
    mPaths.clear();
    mPositionWaits = mDropWaits = false;
}

void X11DropTarget::SendToSource(Atom type, long l1, long l2, long l4) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = mDisplay;
    event.xclient.window = mSource;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(mWindow);
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[4] = l4;
    // The source may be gone already.
    x11::succeeds(mDisplay, [&] { return XSendEvent(mDisplay, mSource, False, NoEventMask, &event) != 0; });
}
