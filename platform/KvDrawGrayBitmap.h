#pragma once

#include "platform/KvPlatformImage.h"

#include <cstdint>
#include <vector>

// The still image drawn into an 8-bit gray bitmap of its size: width bytes per row,
// rows top to bottom, colour weighted as the engine's gray reading of RGB (R + 2G + B) / 4,
// transparency over white. Empty when the image cannot be drawn: no pixels, no area, an
// unknown format, rows shorter than a row of pixels, or no memory for the bitmap.
std::vector<uint8_t> kvDrawGrayBitmap(const KvPlatformImage& image);
