/*
 * Colour image of three floats per pixel, with accessors that scale by 255 to and from integers.
 * Alpha is not stored: reads report 255 and writes ignore it.
 */
#include "base/KbImageRGB32F.h"

#include "base/KbPixelMath.h"

KbImageRGB32F::KbImageRGB32F(int width, int height) : KbIImage(width, height, 3, 4) {
    type_ = KbImageType::RGB32F;
    adopt(new float[static_cast<size_t>(elementCount())]);
}

uint8_t KbImageRGB32F::getPixel(int x, int y) const {
    const float* p = pixel(x, y);
    // The weights add up to 0.9999, so full white scales to just under 255.
    const float luminance = (0.2989f * p[0] + 0.587f * p[1]) + 0.114f * p[2];
    return static_cast<uint8_t>(kbTruncateToInt(luminance * 255.0f));
}

void KbImageRGB32F::setPixel(int x, int y, uint8_t value) {
    float* p = pixel(x, y);
    p[0] = p[1] = p[2] = value / 255.0f;
}

void KbImageRGB32F::getRGB(int x, int y, int& r, int& g, int& b, int& a) const {
    const float* p = pixel(x, y);
    // Channels are not clamped: a stored 2.0 gives 510.
    r = kbTruncateToInt(p[0] * 255.0f);
    g = kbTruncateToInt(p[1] * 255.0f);
    b = kbTruncateToInt(p[2] * 255.0f);
    a = 255;
}

void KbImageRGB32F::setRGB(int x, int y, int r, int g, int b, int) {
    float* p = pixel(x, y);
    p[0] = r / 255.0f;
    p[1] = g / 255.0f;
    p[2] = b / 255.0f;
}
