#pragma once
// The editor's tooltip on X11, which has none of its own: a window of its own over everything (override-
// redirect: no window manager frames or moves it), marked as a tooltip of the host's window, showing a
// picture put once into its background, so that the server redraws it without us. [UI] throughout.
#include "PixelImage.h"

#include <X11/Xlib.h>

class X11TooltipWindow {
  public:
    // Over the editor's `owner` window, in its visual.
    X11TooltipWindow(Display* display, Window owner, Visual* visual, int depth);
    ~X11TooltipWindow() { Hide(); }
    X11TooltipWindow(const X11TooltipWindow&) = delete;
    X11TooltipWindow& operator=(const X11TooltipWindow&) = delete;

    // Shows `picture` below and to the right of the pointer at (x, y) on the screen (as on Windows),
    // kept on the screen.
    void Show(const PixelImage& picture, int x, int y);
    void Hide();

  private:
    Display* mDisplay;
    Window mOwner;
    Visual* mVisual;
    int mDepth;
    Window mWindow = 0;
    Pixmap mPicture = 0;
    Colormap mColormap = 0;
};
