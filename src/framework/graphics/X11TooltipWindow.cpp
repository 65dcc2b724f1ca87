#include "X11TooltipWindow.h"

#include "TooltipMetrics.h"
#include "X11TopLevel.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>

X11TooltipWindow::X11TooltipWindow(Display* display, Window owner, Visual* visual, int depth)
    : mDisplay(display), mOwner(owner), mVisual(visual), mDepth(depth) {}

void X11TooltipWindow::Show(const PixelImage& picture, int x, int y) {
    Hide();
    if (picture.width <= 0 || picture.height <= 0) return;
    XWindowAttributes owner{};
    if (!XGetWindowAttributes(mDisplay, mOwner, &owner)) return;
    const auto w = static_cast<unsigned>(picture.width), h = static_cast<unsigned>(picture.height);
    mPicture = XCreatePixmap(mDisplay, mOwner, w, h, static_cast<unsigned>(mDepth));
    XImage* image = XCreateImage(mDisplay, mVisual, static_cast<unsigned>(mDepth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<uint32_t*>(picture.Row(0))), w, h, 32,
                                 picture.width * 4);
    if (!image) {
        Hide();
        return;
    }
    image->byte_order = LSBFirst; // the picture's words in this machine's order
    GC gc = XCreateGC(mDisplay, mPicture, 0, nullptr);
    XPutImage(mDisplay, mPicture, gc, image, 0, 0, 0, 0, w, h);
    XFreeGC(mDisplay, gc);
    image->data = nullptr; // the picture's own
    XDestroyImage(image);

    // Beside the pointer where it fits; above it, or along the screen's edge, where it does not.
    const int screenW = WidthOfScreen(owner.screen), screenH = HeightOfScreen(owner.screen);
    int left = x + kTooltipOffsetX, top = y + kTooltipOffsetY;
    if (left + picture.width > screenW) left = std::max(0, screenW - picture.width);
    if (top + picture.height > screenH) top = std::max(0, y - picture.height);

    // The editor's visual may not be the root's: the window needs a colour map and border of its own.
    mColormap = XCreateColormap(mDisplay, owner.root, mVisual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.save_under = True;
    attributes.background_pixmap = mPicture;
    attributes.border_pixel = 0;
    attributes.colormap = mColormap;
    mWindow = XCreateWindow(mDisplay, owner.root, left, top, w, h, 0, mDepth, InputOutput, mVisual,
                            CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWColormap,
                            &attributes);
    if (!mWindow) {
        Hide();
        return;
    }
    XSetTransientForHint(mDisplay, mWindow, x11::hostTopLevel(mDisplay, mOwner));
    const Atom type = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE", False);
    const Atom tooltip = XInternAtom(mDisplay, "_NET_WM_WINDOW_TYPE_TOOLTIP", False);
    XChangeProperty(mDisplay, mWindow, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&tooltip), 1);
    XMapRaised(mDisplay, mWindow);
    XFlush(mDisplay);
}

void X11TooltipWindow::Hide() {
    if (mWindow) XDestroyWindow(mDisplay, mWindow);
    if (mPicture) XFreePixmap(mDisplay, mPicture);
    if (mColormap) XFreeColormap(mDisplay, mColormap);
    if (mWindow || mPicture || mColormap) XFlush(mDisplay);
    mWindow = mPicture = mColormap = 0;
}
