#include "ImageDecode.h"

#include <climits>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
// Decoding runs on the UI thread only; the module keeps no thread-local storage (see AudioThread.h).
#define STBI_NO_THREAD_LOCALS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

PixelImage DecodePng(const uint8_t* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT_MAX)) return {};
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!rgba) return {};
    PixelImage image(w, h);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const stbi_uc* p = rgba + 4 * i;
        image.pixels[i] = PremultipliedPixel(p[3], p[0], p[1], p[2]);
    }
    stbi_image_free(rgba);
    image.UpdateOpaque();
    return image;
}
