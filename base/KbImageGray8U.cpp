/*
 * Gray image of one unsigned byte per pixel, over a buffer that it allocates, adopts or merely
 * wraps. RGB reads repeat the gray value in all three channels with alpha 0, and RGB writes store
 * one gray and drop alpha.
 */
#include "base/KbImageGray8U.h"

#include "base/KbPixelMath.h"

KbImageGray8U::KbImageGray8U(int width, int height) : KbIImage(width, height, 1, 1) {
    type_ = KbImageType::Gray8U;
    adopt(new unsigned char[static_cast<size_t>(byteSize_)]);
}

KbImageGray8U::KbImageGray8U(unsigned char* data, int width, int height, bool ownsData)
    : KbIImage(width, height, 1, 1) {
    type_ = KbImageType::Gray8U;
    if (ownsData)
        adopt(data);
    else
        wrap(data);
}

KbImageGray8U::KbImageGray8U(unsigned char* data, int width, int height, int stride)
    : KbImageGray8U(data, width, height, false) {
    // Must follow the delegated constructor, which is told nothing about padding.
    stride_ = stride;
}

void KbImageGray8U::getRGB(int x, int y, int& r, int& g, int& b, int& a) const {
    r = g = b = data_[pixelOffset(x, y)];
    a = 0;
}

void KbImageGray8U::setRGB(int x, int y, int r, int g, int b, int) {
    data_[pixelOffset(x, y)] = kbGrayOfRgb(unsigned(r), unsigned(g), unsigned(b));
}
