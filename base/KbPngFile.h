#pragma once

#include <memory>
#include <string>

class KbIImage;
class KbImageGray8U;

// PNG files of 8-bit gray images. Neither function throws: failures are results.

// Writes the intensity of every pixel (getPixel) as an 8-bit gray PNG; false
// for an image without pixels or a file that cannot be written.
bool kbWriteGrayPng(const KbIImage& image, const std::string& path);

// Large enough for any camera frame, small enough that a hostile header cannot
// make the reader allocate without bound.
inline constexpr long long kMaximumPngPixels = 1LL << 28;

// Reads a PNG of any colour type, converted to 8-bit gray; null when the file
// cannot be read, is not a PNG, or holds more than kMaximumPngPixels pixels.
std::unique_ptr<KbImageGray8U> kbReadGrayPng(const std::string& path);
