#pragma once
// Files dragged onto the editor's X11 window from the file manager, by the freedesktop drag-and-drop
// protocol (XDND, version 5). A drag that offers text/uri-list has its list fetched (the source's
// selection) at its first position; until the list is here that position waits for its answer, so that
// the source never hears a refusal only because the data is on its way. Folders, files not on this
// machine and anything that is not a file are refused; files go to the graphics context, which says
// where they are taken (and shows it), in logical pixels. A drop copies (it never asks the source to
// move).
//
// Sources look for XdndAware on the top-level window under the pointer; many find ours, a child of the
// host's window, only by looking deeper. A host whose top-level window takes drags itself would have to
// hand them on (XdndProxy) for ours to see them.
//
// On the connection of the window, whose events the context hands over. [UI] throughout.
#include "platform/WideString.h"

#include <X11/Xlib.h>

#include <vector>

class IGraphics;

class X11DropTarget {
  public:
    explicit X11DropTarget(IGraphics& graphics) : mGraphics(graphics) {}
    X11DropTarget(const X11DropTarget&) = delete;
    X11DropTarget& operator=(const X11DropTarget&) = delete;

    // Takes drags on `window` from now on.
    void Open(Display* display, Window window);
    // The window is going: a drag under way is forgotten, nothing more is sent.
    void Close();
    // Whether `event` belongs to the protocol (then it is handled): its messages and the list's arrival.
    // The context may be closed on return (a drop runs the overlay's handler).
    bool HandleEvent(const XEvent& event);

  private:
    enum class Data { kNone, kAsked, kHere };

    void OnEnter(const XClientMessageEvent& message);
    void OnPosition(const XClientMessageEvent& message);
    void OnDrop(const XClientMessageEvent& message);
    void OnListArrived(const XSelectionEvent& event);
    void Ask(Time time); // for the source's text/uri-list
    void AnswerPosition();
    void FinishDrop();
    void EndDrag(); // forgets the drag under way
    // Where the pointer last was, in the context's logical pixels.
    bool PointerAt(float& x, float& y) const;
    // A message of the protocol with our window and data words 1, 2 and 4 (3 stays 0).
    void SendToSource(Atom type, long l1, long l2, long l4);

    IGraphics& mGraphics;
    Display* mDisplay = nullptr;
    Window mWindow = 0, mRoot = 0;
    struct Atoms {
        Atom aware, enter, position, status, leave, drop, finished, selection, typeList, uriList, copy, incr;
    } mAtoms{};

    // The drag under way.
    Window mSource = 0;
    bool mOffersFiles = false;
    Data mData = Data::kNone;
    std::vector<WideString> mPaths; // empty when refused
    bool mPositionWaits = false, mDropWaits = false;
    int mRootX = 0, mRootY = 0;
};
