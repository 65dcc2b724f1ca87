#pragma once
// The editor's tooltip on X11, which has none of its own: a window of its own over everything (override-
// redirect: no window manager frames or moves it), marked as a tooltip of the host's window, showing a
// picture put once into its background, so that the server redraws it without us. On the editor's
// connection: an error (the host's window gone) comes back there as an event and is dropped. [UI]
// throughout.
#include "PixelImage.h"
#include "X11Image.h"

#include <xcb/xcb.h>

#include <vector>

class X11TooltipWindow {
  public:
    // Over the editor's `owner` window, in its visual, on the screen of `root`, `screenWidth` x
    // `screenHeight`.
    X11TooltipWindow(xcb_connection_t* connection, xcb_window_t owner, xcb_window_t root,
                     xcb_visualid_t visual, const x11::ImageFormat& format, int screenWidth,
                     int screenHeight);
    ~X11TooltipWindow() { Hide(); }
    X11TooltipWindow(const X11TooltipWindow&) = delete;
    X11TooltipWindow& operator=(const X11TooltipWindow&) = delete;

    // Shows `picture` below and to the right of the pointer at (x, y) on the screen (as on Windows),
    // kept on the screen.
    void Show(const PixelImage& picture, int x, int y);
    void Hide();

  private:
    xcb_connection_t* mConnection;
    xcb_window_t mOwner, mRoot;
    xcb_visualid_t mVisual;
    x11::ImageFormat mFormat;
    int mScreenWidth, mScreenHeight;
    xcb_window_t mWindow = 0;
    xcb_pixmap_t mPicture = 0;
    xcb_colormap_t mColormap = 0;
    std::vector<uint32_t> mScratch;
};
