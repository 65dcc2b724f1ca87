/*
 * Shows a ready-made picture in a small top-level window of its own. Show uploads the picture to a
 * pixmap that serves as the window's background, so the server repaints it without any drawing
 * here. Hide gives back the window, pixmap and colour map, and Show calls it first, so one tooltip
 * at most exists at a time.
 */
#include "X11TooltipWindow.h"

#include "TooltipMetrics.h"
#include "X11TopLevel.h"

#include <algorithm>
#include <cstdint>

X11TooltipWindow::X11TooltipWindow(xcb_connection_t* connection, xcb_window_t owner, xcb_window_t root,
                                   xcb_visualid_t visual, const x11::ImageFormat& format, int screenWidth,
                                   int screenHeight)
    : mConnection(connection), mOwner(owner), mRoot(root), mVisual(visual), mFormat(format),
      mScreenWidth(screenWidth), mScreenHeight(screenHeight) {}

void X11TooltipWindow::Show(const PixelImage& picture, int x, int y) {
    Hide();
    // An empty picture therefore only hides the tooltip that was there.
    if (picture.width <= 0 || picture.height <= 0) return;
    const auto w = static_cast<uint16_t>(picture.width), h = static_cast<uint16_t>(picture.height);
    mPicture = xcb_generate_id(mConnection);
    xcb_create_pixmap(mConnection, mFormat.depth, mPicture, mOwner, w, h);
    const xcb_gcontext_t gc = xcb_generate_id(mConnection);
    xcb_create_gc(mConnection, gc, mPicture, 0, nullptr);
    x11::putImage(mConnection, mPicture, gc, mFormat, picture, picture.Bounds(), mScratch);
    xcb_free_gc(mConnection, gc);

    // Beside the pointer where it fits; above it, or along the screen's edge, where it does not.
    int left = x + kTooltipOffsetX, top = y + kTooltipOffsetY;
    // On a screen 1920 wide, a 200-pixel tooltip for x = 1900 would start at 1912, so it moves to
    // 1720.
    if (left + picture.width > mScreenWidth) left = std::max(0, mScreenWidth - picture.width);
    // On a screen 1080 high, a 30-pixel tooltip for y = 1070 would start at 1090, so it goes above
    // the pointer, to 1040.
    if (top + picture.height > mScreenHeight) top = std::max(0, y - picture.height);

    // The editor's visual may not be the root's: the window needs a colour map and border of its own.
    mColormap = xcb_generate_id(mConnection);
    xcb_create_colormap(mConnection, XCB_COLORMAP_ALLOC_NONE, mColormap, mRoot, mVisual);
    mWindow = xcb_generate_id(mConnection);
    // In the order of their mask bits.
    const uint32_t values[] = {mPicture, 0, 1, 1, mColormap};
    // Override-redirect keeps the window manager from placing or framing the window.
    xcb_create_window(mConnection, mFormat.depth, mWindow, mRoot, static_cast<int16_t>(left),
                      static_cast<int16_t>(top), w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, mVisual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_SAVE_UNDER | XCB_CW_COLORMAP,
                      values);
    // The owner may be a child inside the host's window, while the transient hint should name a
    // top-level one.
    const xcb_window_t owner = x11::hostTopLevel(mConnection, mOwner);
    xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, mWindow, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    const xcb_atom_t type = x11::atom(mConnection, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t tooltip = x11::atom(mConnection, "_NET_WM_WINDOW_TYPE_TOOLTIP");
    xcb_change_property(mConnection, XCB_PROP_MODE_REPLACE, mWindow, type, XCB_ATOM_ATOM, 32, 1, &tooltip);
    // Mapped last, so that the properties are in place when the window appears.
    xcb_map_window(mConnection, mWindow);
    xcb_flush(mConnection);
}

// Can be called with nothing shown: ids of 0 are skipped and nothing is flushed. Resetting them
// keeps a second call from freeing them again.
void X11TooltipWindow::Hide() {
    if (mWindow) xcb_destroy_window(mConnection, mWindow);
    if (mPicture) xcb_free_pixmap(mConnection, mPicture);
    if (mColormap) xcb_free_colormap(mConnection, mColormap);
    if (mWindow || mPicture || mColormap) xcb_flush(mConnection);
    mWindow = mPicture = mColormap = 0;
}
