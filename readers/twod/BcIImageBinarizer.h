#pragma once

#include "base/KbIImage.h"
#include "base/KbRectangle.h"

#include <cstdint>

namespace zxing {
class BitMatrix;
}

// Turns the read region of a grey image into black and white: the matrix takes the
// region's size, bit (x, y) standing for image pixel (region.x + x, region.y + y), a
// set bit black. The region lies inside the image.
class BcIImageBinarizer {
public:
    virtual ~BcIImageBinarizer() = default;
    // False when the region gives no threshold; the matrix is then white.
    virtual bool binarize(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out) = 0;
};

// Grey values of an image: read straight from memory for grey images, through the
// image's pixel access otherwise.
class BcGrayPixels {
public:
    explicit BcGrayPixels(const KbIImage& image)
        : image_(image), data_(image.data()), channels_(image.channels()), direct_(image.isGray()) {}

    uint8_t operator()(int x, int y) const {
        return direct_ ? data_[image_.pixelOffset(x, y) * channels_] : image_.getPixel(x, y);
    }

private:
    const KbIImage& image_;
    const unsigned char* data_;
    int channels_;
    bool direct_;
};
