/*
 * Finds how the server stores pixels of a depth and sends parts of an image in that form. putImage
 * relies on the ImageFormat that imageFormatFor filled, for a drawable of the same depth.
 */
#include "X11Image.h"

#include <algorithm>
#include <cstddef>

namespace x11 {

bool imageFormatFor(xcb_connection_t* connection, uint8_t depth, ImageFormat& format) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth != depth) continue;
        if (it.data->bits_per_pixel != 32) return false;
        const bool serverLsb = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        format.depth = depth;
        // Swaps only where the server's byte order differs from this machine's.
        format.swapBytes = serverLsb != (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
        return true;
    }
    return false;
}

void putImage(xcb_connection_t* connection, xcb_drawable_t drawable, xcb_gcontext_t gc,
              const ImageFormat& format, const PixelImage& image, const PixelRect& area,
              std::vector<uint32_t>& scratch) {
    const PixelRect r = area.Intersect(image.Bounds());
    if (r.Empty()) return;
    // The request's length counts 4-byte units, its fixed part included (24 bytes).
    const size_t maxWords = xcb_get_maximum_request_length(connection);
    // Whole rows only, after 6 words for the fixed part: with 65535 words and a width of 1000,
    // 65529 / 1000 gives 65 rows, so 200 rows go out as 65, 65, 65 and 5.
    const int rowsPerRequest = std::max(1, static_cast<int>((maxWords - 6) / static_cast<size_t>(r.W())));
    for (int y = r.y0; y < r.y1; y += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, r.y1 - y);
        // Sized to this request, as its byte count comes from scratch.size(). xcb is done with the
        // words when xcb_put_image returns, so the next round may overwrite them.
        scratch.resize(static_cast<size_t>(r.W()) * static_cast<size_t>(rows));
        uint32_t* out = scratch.data();
        for (int row = 0; row < rows; ++row, out += r.W()) {
            const uint32_t* in = image.Row(y + row) + r.x0;
            if (format.swapBytes)
                std::transform(in, in + r.W(), out, [](uint32_t p) { return __builtin_bswap32(p); });
            else
                std::copy(in, in + r.W(), out);
        }
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, static_cast<uint16_t>(r.W()),
                      static_cast<uint16_t>(rows), static_cast<int16_t>(r.x0), static_cast<int16_t>(y), 0,
                      format.depth, static_cast<uint32_t>(scratch.size() * sizeof(uint32_t)),
                      reinterpret_cast<const uint8_t*>(scratch.data()));
    }
}

} // namespace x11
