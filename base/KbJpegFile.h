#pragma once

#include "base/KbPngFile.h"

#include <memory>
#include <string>

class KbImageGray8U;

// The same bound as for PNG files.
inline constexpr long long kMaximumJpegPixels = kMaximumPngPixels;

// Reads a JPEG file (gray or colour) converted to 8-bit gray; null when the file
// cannot be read, is not a JPEG libjpeg can convert to gray, or holds more than
// kMaximumJpegPixels pixels. Prints nothing and throws nothing.
std::unique_ptr<KbImageGray8U> kbReadGrayJpeg(const std::string& path);
