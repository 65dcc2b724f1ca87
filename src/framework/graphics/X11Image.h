#pragma once
// Pixels from us to a window or pixmap of the server, on a connection of our own (XCB): the surface's
// 0xAARRGGBB words go out as they are to a 24- or 32-bit TrueColor drawable (swapped for a server of the
// other byte order), in requests no longer than the server takes. [UI]
#include "PixelImage.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

namespace x11 {

// How a drawable of `depth` takes our pixels on `connection`.
struct ImageFormat {
    uint8_t depth = 0;
    bool swapBytes = false; // the server reads words in the other byte order
};

// The format for `depth`, or false where the server does not store its pixels in 32 bits.
bool imageFormatFor(xcb_connection_t* connection, uint8_t depth, ImageFormat& format);

// Sends `area` of `image` to the same place in `drawable`, in as many requests as it takes; `scratch`
// keeps its memory from one call to the next. Unchecked: an error comes back as an event.
void putImage(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc,
              const ImageFormat& format, const PixelImage& image, const PixelRect& area,
              std::vector<uint32_t>& scratch);

} // namespace x11
