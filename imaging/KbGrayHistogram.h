#pragma once

#include "base/KbIImage.h"

#include <array>
#include <cstdint>

// How many pixels of the image have each intensity 0..255 (see KbGrayPixels).
std::array<int64_t, 256> kbGrayHistogram(const KbIImage& image);
