/*
 * Gray image of one float per pixel, whose byte and RGB accessors convert between stored floats
 * and integers scaled by 255. Both constructors set the type tag and give the buffer to the base
 * class, through adopt when the image owns it and wrap when the caller keeps it.
 */
#include "base/KbImageGray32F.h"

#include "base/KbPixelMath.h"

KbImageGray32F::KbImageGray32F(int width, int height) : KbIImage(width, height, 1, 4) {
    type_ = KbImageType::Gray32F;
    adopt(new float[static_cast<size_t>(elementCount())]);
}

KbImageGray32F::KbImageGray32F(float* data, int width, int height, bool ownsData)
    : KbIImage(width, height, 1, 4) {
    type_ = KbImageType::Gray32F;
    if (ownsData)
        adopt(data);
    else
        wrap(data);
}

KbMatrix<float> KbImageGray32F::asMatrix() {
    return KbMatrix<float>(samples(), static_cast<size_t>(height_), static_cast<size_t>(width_),
                           static_cast<size_t>(stride_));
}

// The scaled value keeps its low 8 bits: values above 1 wrap around.
uint8_t KbImageGray32F::getPixel(int x, int y) const {
    // A stored 2.0 scales to 510 and comes back as 254.
    return static_cast<uint8_t>(kbTruncateToInt(getValue(x, y) * 255.0f));
}

void KbImageGray32F::setPixel(int x, int y, uint8_t value) { setValue(x, y, value / 255.0f); }

void KbImageGray32F::getRGB(int x, int y, int& r, int& g, int& b, int& a) const {
    // Not narrowed to a byte, so a stored 2.0 gives 510 here.
    r = g = b = kbTruncateToInt(getValue(x, y) * 255.0f);
    a = 0;
}

void KbImageGray32F::setRGB(int x, int y, int r, int g, int b, int) {
    setValue(x, y, kbGrayOfRgb(unsigned(r), unsigned(g), unsigned(b)) / 255.0f);
}
