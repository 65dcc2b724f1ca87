#pragma once
// Files dragged onto the editor's X11 window from the file manager, by the freedesktop drag-and-drop
// protocol (XDND, version 5). A drag that offers text/uri-list has its list fetched (the source's
// selection) at its first position; until the list is here that position waits for its answer, so that
// the source never hears a refusal only because the data is on its way. An answer counts only for the
// request it answers (its time and property): a late one from an earlier drag is dropped. A folder stands
// for the files the graphics context lists for it; files not on this machine, anything that is neither a
// file nor such a folder are refused; of a long list only the names a drop at the pointer would use (the
// graphics context says how many files it takes) are looked at on disk, each once in a drag
// (DraggedFiles). Files go to the graphics context, which says where they are taken (and shows
// it), in logical pixels. A drop copies (it never asks the source to move). A position costs one round
// trip (where the pointer is on our window); answers to the source go unchecked, since it may be gone.
//
// Sources look for XdndAware on the top-level window under the pointer; many find ours, a child of the
// host's window, only by looking deeper. A host whose top-level window takes drags itself would have to
// hand them on (XdndProxy) for ours to see them.
//
// On the connection of the window, whose events the context hands over. [UI] throughout.
#include "DraggedFiles.h"
#include "platform/WideString.h"

#include <xcb/xcb.h>

#include <cstddef>
#include <memory>
#include <vector>

class IGraphics;

class X11DropTarget {
  public:
    // `alive` turns false when the context is freed (a drop may close the editor from inside).
    X11DropTarget(IGraphics& graphics, std::shared_ptr<const bool> alive)
        : mGraphics(graphics), mAlive(std::move(alive)) {}
    X11DropTarget(const X11DropTarget&) = delete;
    X11DropTarget& operator=(const X11DropTarget&) = delete;

    // Takes drags on `window` (on the screen of `root`) from now on.
    void Open(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root);
    // The window is going: a drag under way is forgotten, nothing more is sent.
    void Close();
    // Whether `event` belongs to the protocol (then it is handled): its messages and the list's arrival.
    // The context may be closed, or freed, on return (a drop runs the overlay's handler).
    bool HandleEvent(const xcb_generic_event_t& event);

  private:
    enum class Data { kNone, kAsked, kHere };

    void OnEnter(const xcb_client_message_event_t& message);
    void OnPosition(const xcb_client_message_event_t& message);
    void OnDrop(const xcb_client_message_event_t& message);
    void OnListArrived(const xcb_selection_notify_event_t& event);
    void Ask(xcb_timestamp_t time); // for the source's text/uri-list
    void AnswerPosition();
    void FinishDrop();
    void EndDrag(); // forgets the drag under way
    // Where the pointer last was, in the context's logical pixels.
    bool PointerAt(float& x, float& y) const;
    // The files a drop at the pointer would take, with where it is (x, y); empty when it would take none
    // or refuses them.
    std::vector<WideString> FilesAt(float& x, float& y);
    // A message of the protocol with our window and data words 1, 2 and 4 (3 stays 0).
    void SendToSource(xcb_atom_t type, uint32_t l1, uint32_t l2, uint32_t l4);

    IGraphics& mGraphics;
    std::shared_ptr<const bool> mAlive;
    xcb_connection_t* mConnection = nullptr;
    xcb_window_t mWindow = 0, mRoot = 0;
    struct Atoms {
        xcb_atom_t aware, enter, position, status, leave, drop, finished, selection, typeList, uriList, copy,
            incr;
        xcb_atom_t lists[2]; // where the answers land, in turn
    } mAtoms{};

    // The drag under way.
    xcb_window_t mSource = 0;
    bool mOffersFiles = false;
    Data mData = Data::kNone;
    xcb_timestamp_t mAskedTime = 0; // of the request for the list
    unsigned mRequests = 0;         // so far: which property the next answer goes to
    DraggedFiles mPaths;            // the list's paths (none when refused)
    bool mPositionWaits = false, mDropWaits = false;
    int mRootX = 0, mRootY = 0;
};
