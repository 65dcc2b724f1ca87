/*
 * Runs the receiving side of an XDND drag as a state machine fed by HandleEvent. An enter message
 * names the source and its types; the first position or drop asks for the file list, and what came
 * before the list waits in mPositionWaits or mDropWaits until OnListArrived answers it. FilesAt
 * joins the list with the pointer's place, the graphics context decides, and SendToSource reports
 * back. The context's drag handlers may close or free the editor, so mAlive and mConnection are
 * checked after them before the drag goes on.
 */
#include "X11DropTarget.h"

#include "FileUriList.h"
#include "IGraphics.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr uint32_t kProtocolVersion = 5;
// Far more than any list of files a user drags; a list sent in parts (INCR) is refused.
constexpr uint32_t kMaxListLongs = 1 << 20;

} // namespace

void X11DropTarget::Open(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
    const char* names[] = {"XdndAware",
                           "XdndEnter",
                           "XdndPosition",
                           "XdndStatus",
                           "XdndLeave",
                           "XdndDrop",
                           "XdndFinished",
                           "XdndSelection",
                           "XdndTypeList",
                           "text/uri-list",
                           "XdndActionCopy",
                           "INCR",
                           "_TESSIVAR_DROPPED_FILES_0",
                           "_TESSIVAR_DROPPED_FILES_1"};
    // All asked at once: one round trip.
    xcb_intern_atom_cookie_t cookies[std::size(names)];
    for (size_t i = 0; i < std::size(names); ++i)
        cookies[i] = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
    xcb_atom_t atoms[std::size(names)];
    // The replies come in the order of `names`, and the braces below must list them in the order
    // of the Atoms fields: index 9, text/uri-list, lands in uriList. A failed reply leaves
    // XCB_ATOM_NONE.
    for (size_t i = 0; i < std::size(names); ++i) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookies[i], nullptr);
        atoms[i] = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
    }
    mAtoms = {atoms[0],
              atoms[1],
              atoms[2],
              atoms[3],
              atoms[4],
              atoms[5],
              atoms[6],
              atoms[7],
              atoms[8],
              atoms[9],
              atoms[10],
              atoms[11],
              {atoms[12], atoms[13]}};
    mConnection = connection, mWindow = window, mRoot = root;
    // The property's value is the protocol version we speak. There is no flush here, so it may
    // stay in the buffer until the connection's next one.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, mAtoms.aware, XCB_ATOM_ATOM, 32, 1,
                        &kProtocolVersion);
}

void X11DropTarget::Close() {
    EndDrag();
    // Without a connection HandleEvent turns every event away, and a handler that was in the
    // middle of a call to the context sees that it must stop.
    mConnection = nullptr;
    mWindow = mRoot = 0;
}

bool X11DropTarget::HandleEvent(const xcb_generic_event_t& event) {
    if (!mConnection) return false;
    // The top bit marks events that another client sent, as the protocol's messages are; it is
    // masked off so that the type compares equal.
    const uint8_t type = event.response_type & 0x7F;
    if (type == XCB_SELECTION_NOTIFY) {
        const auto& notify = reinterpret_cast<const xcb_selection_notify_event_t&>(event);
        if (notify.requestor != mWindow || notify.selection != mAtoms.selection) return false;
        OnListArrived(notify);
        return true;
    }
    if (type != XCB_CLIENT_MESSAGE) return false;
    const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
    if (message.window != mWindow || message.format != 32) return false;
    // Word 0 names the source's window in each message handled here. Messages from a window other
    // than the current source are swallowed without effect; only an enter message may change the
    // source.
    const xcb_window_t source = message.data.data32[0];
    if (message.type == mAtoms.enter) {
        OnEnter(message);
    } else if (message.type == mAtoms.position) {
        if (source == mSource) OnPosition(message);
    } else if (message.type == mAtoms.leave) {
        if (source == mSource) {
            EndDrag();
            mGraphics.OnDragLeave();
        }
    } else if (message.type == mAtoms.drop) {
        if (source == mSource) OnDrop(message);
    } else {
        return false;
    }
    return true;
}

void X11DropTarget::OnEnter(const xcb_client_message_event_t& message) {
    if (mSource) {
        // The last drag never said it ended.
        const std::shared_ptr<const bool> alive = mAlive;
        mGraphics.OnDragLeave();
        if (!*alive || !mConnection) return;
    }
    // Back to Data::kNone, so that the new source's first position asks for its own list.
    EndDrag();
    mSource = message.data.data32[0];
    std::vector<xcb_atom_t> types;
    if (message.data.data32[1] & 1) { // more than three: in a property of the source's window
        // A source already gone answers with an error, which leaves no reply.
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            mConnection, xcb_get_property(mConnection, 0, mSource, mAtoms.typeList, XCB_ATOM_ATOM, 0, 1024),
            nullptr);
        if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
            const auto* list = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            // The length is in bytes, an atom takes 4.
            types.assign(list, list + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
    } else {
        // The message itself has room for three types, in words 2 to 4.
        types.assign(message.data.data32 + 2, message.data.data32 + 5);
    }
    mOffersFiles = std::find(types.begin(), types.end(), mAtoms.uriList) != types.end();
}

void X11DropTarget::OnPosition(const xcb_client_message_event_t& message) {
    // Word 2 packs the place on the root window, x in the high half: 0x012C00C8 is (300, 200). It
    // is kept because the answer may have to wait, and because a drop uses the last position's
    // place.
    mRootX = static_cast<int>((message.data.data32[2] >> 16) & 0xFFFF);
    mRootY = static_cast<int>(message.data.data32[2] & 0xFFFF);
    // While the list is on its way, further positions only move mRootX and mRootY, so one answer
    // goes out, for the newest place. A drag without files is answered at once: its mPaths is
    // empty, which refuses it.
    if (mOffersFiles && mData != Data::kHere) {
        mPositionWaits = true;
        if (mData == Data::kNone) Ask(message.data.data32[3]);
        return;
    }
    AnswerPosition();
}

void X11DropTarget::OnDrop(const xcb_client_message_event_t& message) {
    // The drop takes the place of a position still waiting, which then gets no answer of its own.
    mPositionWaits = false;
    if (mOffersFiles && mData != Data::kHere) {
        mDropWaits = true;
        // A drop can come before any position has asked, so it asks itself. Its time is in word 2,
        // a position's in word 3.
        if (mData == Data::kNone) Ask(message.data.data32[2]);
        return;
    }
    FinishDrop();
}

// Sets the state before the answer can come: OnListArrived compares the time and works out the
// property from mRequests again. The first request uses lists[1], the second lists[0].
void X11DropTarget::Ask(xcb_timestamp_t time) {
    mData = Data::kAsked;
    mAskedTime = time;
    // Each request its own property (in turn), so that a late answer to the last one cannot overwrite it.
    xcb_convert_selection(mConnection, mWindow, mAtoms.selection, mAtoms.uriList,
                          mAtoms.lists[++mRequests % 2], time);
    xcb_flush(mConnection);
}

void X11DropTarget::OnListArrived(const xcb_selection_notify_event_t& event) {
    const xcb_atom_t asked = mAtoms.lists[mRequests % 2];
    // Only the answer to the request under way counts: not one from an earlier drag, nor a stray one.
    if (mData != Data::kAsked || event.time != mAskedTime || event.target != mAtoms.uriList ||
        (event.property != XCB_ATOM_NONE && event.property != asked))
        return;
    // Set even when the source refused or the property can't be read: mPaths then stays empty and
    // the drag is refused, not asked for again.
    mData = Data::kHere;
    mPaths.Clear();
    if (event.property != XCB_ATOM_NONE) {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(mConnection,
                                   xcb_get_property(mConnection, 1, mWindow, event.property,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxListLongs),
                                   nullptr);
        // bytes_after is 0 only when the whole list was read; a list cut short is refused.
        if (reply && reply->format == 8 && reply->type != mAtoms.incr && reply->bytes_after == 0)
            mPaths.Begin(
                filePathsFromUriList(std::string(static_cast<const char*>(xcb_get_property_value(reply)),
                                                 static_cast<size_t>(xcb_get_property_value_length(reply)))));
        std::free(reply);
    }
    // A waiting drop goes first, since FinishDrop ends the drag.
    if (mDropWaits)
        FinishDrop();
    else if (mPositionWaits)
        AnswerPosition();
}

bool X11DropTarget::PointerAt(float& x, float& y) const {
    // The server takes the place from root to window coordinates, then the scale makes it logical:
    // a window at (100, 50) and a pointer at (300, 200) give (200, 150), which is (100, 75) at
    // scale 2.
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        mConnection,
        xcb_translate_coordinates(mConnection, mRoot, mWindow, static_cast<int16_t>(mRootX),
                                  static_cast<int16_t>(mRootY)),
        nullptr);
    if (!reply) return false;
    const float scale = mGraphics.GetTotalScale();
    x = static_cast<float>(reply->dst_x) / scale, y = static_cast<float>(reply->dst_y) / scale;
    std::free(reply);
    return true;
}

std::vector<WideString> X11DropTarget::FilesAt(float& x, float& y) {
    // An empty list returns before the round trip, leaving x and y as the caller set them.
    if (mPaths.Empty() || !PointerAt(x, y)) return {};
    // A negative capacity would turn into a huge size_t, so it counts as 0.
    return mPaths.First(static_cast<size_t>(std::max(0, mGraphics.DropCapacity(x, y))), DraggedFiles::OnDisk,
                        [&](const WideString& folder) { return mGraphics.FilesOfFolder(folder); });
}

void X11DropTarget::AnswerPosition() {
    mPositionWaits = false;
    float x = 0.f, y = 0.f;
    // A copy: ours goes if the editor is freed meanwhile.
    const std::vector<WideString> paths = FilesAt(x, y);
    const std::shared_ptr<const bool> alive = mAlive;
    bool taken = false;
    if (!paths.empty())
        taken = mGraphics.OnDragOver(x, y, paths);
    else
        mGraphics.OnDragLeave(); // nothing shows where they would go
    // `*alive` is tested first: mConnection may be read only while this object exists.
    if (!*alive || !mConnection) return;
    // Every move is to come (bit 1, no rectangle): which slots take the files depends on the column.
    SendToSource(mAtoms.status, (taken ? 1 : 0) | 2, 0, taken ? mAtoms.copy : xcb_atom_t{XCB_ATOM_NONE});
}

// Sends XdndFinished for a refused drop too, so that the source doesn't wait for it. The context
// hears OnDragLeave whenever it took nothing.
void X11DropTarget::FinishDrop() {
    float x = 0.f, y = 0.f;
    const std::shared_ptr<const bool> alive = mAlive;
    bool taken = false;
    const std::vector<WideString> paths = FilesAt(x, y);
    if (!paths.empty()) {
        taken = mGraphics.OnDrop(x, y, paths);
        if (!*alive || !mConnection) return; // the editor closed meanwhile
    }
    if (!taken) mGraphics.OnDragLeave();
    if (!*alive || !mConnection) return;
    SendToSource(mAtoms.finished, taken ? 1 : 0, taken ? mAtoms.copy : xcb_atom_t{XCB_ATOM_NONE}, 0);
    // Only after the message, which needs mSource.
    EndDrag();
}

// mRequests and mAskedTime stay, so the two properties keep taking turns from one drag to the
// next.
void X11DropTarget::EndDrag() {
    mSource = 0;
    mOffersFiles = false;
    mData = Data::kNone;
    mPaths.Clear();
    mPositionWaits = mDropWaits = false;
}

// What the words mean depends on `type`: the action is `l4` in a status message but `l2` in a
// finished one.
void X11DropTarget::SendToSource(xcb_atom_t type, uint32_t l1, uint32_t l2, uint32_t l4) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.window = mSource;
    event.type = type;
    event.format = 32;
    event.data.data32[0] = mWindow;
    event.data.data32[1] = l1;
    event.data.data32[2] = l2;
    event.data.data32[4] = l4;
    // Unchecked: a source already gone answers with an error that is dropped with the other events.
    xcb_send_event(mConnection, 0, mSource, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_flush(mConnection);
}
