#pragma once
// Decodes an embedded PNG into premultiplied pixels.
#include "PixelImage.h"

#include <cstddef>
#include <cstdint>

// Empty image (0 x 0) when the data is not a PNG that can be read.
PixelImage DecodePng(const uint8_t* data, size_t size);
