/*
 * Turns a hue, saturation and value into red, green and blue by splitting the colour circle into
 * six sectors of 60 degrees.
 */
#include "base/KbColorRGBA.h"

#include "base/KbPixelMath.h"

// The percentages are not clamped, so both must lie in 0..100 for the channels to fit a byte. Hue
// 210 at full saturation and value falls in sector 3 with f about one half, giving p = 0, q about
// 127 and v = 255.
void KbColorRGBA::setFromHsv(int hue, int saturation, int value) {
    const float h6 = static_cast<float>(hue) / 360.0f * 6.0f;
    const float sector = std::floor(h6);
    const float f = h6 - sector;
    const float v = static_cast<float>(value) / 100.0f * 255.0f;
    const float s = static_cast<float>(saturation) / 100.0f;
    const float p = (1.0f - s) * v;
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    const auto store = [this](float red, float green, float blue) {
        (*this)[0] = static_cast<unsigned char>(kbTruncateToInt(red));
        (*this)[1] = static_cast<unsigned char>(kbTruncateToInt(green));
        (*this)[2] = static_cast<unsigned char>(kbTruncateToInt(blue));
    };
    // The remainder keeps the sign of a negative hue; those sectors share the last one's colours.
    switch (kbTruncateToInt(sector) % 6) {
    // Hue 360 gives sector 6, which the remainder brings back here.
    case 0:
        return store(v, t, p);
    case 1:
        return store(q, v, p);
    case 2:
        return store(p, v, t);
    case 3:
        return store(p, q, v);
    case 4:
        return store(t, p, v);
    default:
        return store(v, p, q);
    }
}
