/*
 * Gray image that keeps each pixel as a signed byte shifted down by offset(), while callers of the
 * accessors see unsigned gray. The RGB accessors go through getPixel and setPixel, so the shift is
 * applied in those two alone.
 */
#include "base/KbImageGray8S.h"

#include "base/KbPixelMath.h"

KbImageGray8S::KbImageGray8S(int width, int height) : KbIImage(width, height, 1, 1) {
    type_ = KbImageType::Gray8S;
    adopt(new int8_t[static_cast<size_t>(byteSize_)]);
}

KbImageGray8S::KbImageGray8S(int8_t* data, int width, int height, bool ownsData)
    : KbIImage(width, height, 1, 1) {
    type_ = KbImageType::Gray8S;
    if (ownsData)
        adopt(data);
    else
        wrap(data);
}

uint8_t KbImageGray8S::getPixel(int x, int y) const {
    // Stored -128 reads as 0, and 127 as 255.
    return static_cast<uint8_t>(samples()[pixelOffset(x, y)] + offset());
}

void KbImageGray8S::setPixel(int x, int y, uint8_t value) {
    // Gray 200 is stored as 72.
    samples()[pixelOffset(x, y)] = static_cast<int8_t>(value - offset());
}

void KbImageGray8S::getRGB(int x, int y, int& r, int& g, int& b, int& a) const {
    r = g = b = getPixel(x, y);
    a = 0;
}

void KbImageGray8S::setRGB(int x, int y, int r, int g, int b, int) {
    setPixel(x, y, kbGrayOfRgb(unsigned(r), unsigned(g), unsigned(b)));
}
