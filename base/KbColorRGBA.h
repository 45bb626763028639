#pragma once

#include "base/KbVectorN.h"

#include <algorithm>
#include <cmath>

// Four-byte colour: red, green, blue, alpha. fromYCbCr is inline because the
// base library's YUV images convert every pixel with it.
class KbColorRGBA : public KbVectorN<unsigned char, 4> {
public:
    KbColorRGBA() = default;
    KbColorRGBA(unsigned char gray, unsigned char alpha) : KbColorRGBA(gray, gray, gray, alpha) {}
    KbColorRGBA(unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha) {
        (*this)[0] = red;
        (*this)[1] = green;
        (*this)[2] = blue;
        (*this)[3] = alpha;
    }

    unsigned char red() const { return (*this)[0]; }
    unsigned char green() const { return (*this)[1]; }
    unsigned char blue() const { return (*this)[2]; }
    unsigned char alpha() const { return (*this)[3]; }

    // Red, green and blue from a hue in degrees and saturation and value in
    // percent; alpha stays.
    void setFromHsv(int hue, int saturation, int value);

    // Full-range YCbCr to opaque RGB, in single precision, halves rounded away
    // from zero, each channel clamped to 0..255.
    static KbColorRGBA fromYCbCr(unsigned char y, unsigned char cb, unsigned char cr) {
        const float luma = y;
        const float blueDifference = float(cb) - 128.0f;
        const float redDifference = float(cr) - 128.0f;
        return KbColorRGBA(toByte(luma + 1.402f * redDifference),
                           toByte(luma - 0.34414f * blueDifference - 0.71414f * redDifference),
                           toByte(luma + 1.772f * blueDifference), 255);
    }

private:
    static unsigned char toByte(float value) {
        return static_cast<unsigned char>(std::clamp(std::round(value), 0.0f, 255.0f));
    }
};
