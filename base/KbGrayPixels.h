#pragma once

#include "base/KbIImage.h"

#include <cstdint>

// The 8-bit intensities of any image: bytes straight from the pixel data where
// the image is gray-addressable (isGray), the image's getPixel otherwise. The
// image must outlive the reader.
class KbGrayPixels {
public:
    explicit KbGrayPixels(const KbIImage& image);

    uint8_t operator()(int x, int y) const {
        if (bytes_ == nullptr)
            return image_.getPixel(x, y);
        return bytes_[(x + y * static_cast<int64_t>(stride_)) * channels_];
    }

    // The intensity between pixels, interpolated bilinearly from the four around (x, y):
    // x + 1 and y + 1 must lie inside the image.
    float bilinear(float x, float y) const {
        const int left = static_cast<int>(x);
        const int top = static_cast<int>(y);
        const float fx = x - static_cast<float>(left);
        const float fy = y - static_cast<float>(top);
        const auto at = [this](int px, int py) { return static_cast<float>((*this)(px, py)); };
        const float upper = at(left, top) + fx * (at(left + 1, top) - at(left, top));
        const float lower = at(left, top + 1) + fx * (at(left + 1, top + 1) - at(left, top + 1));
        return upper + fy * (lower - upper);
    }

    // The width() intensities of row y.
    void copyRow(int y, unsigned char* out) const;

private:
    const KbIImage& image_;
    const unsigned char* bytes_;
    int stride_;
    int channels_;
};

// True when the image holds exactly one byte per pixel at data[x + y * stride],
// so that filters may write it directly.
bool kbIsPlainGray(const KbIImage& image);

// Row y of a plain gray image.
inline unsigned char* kbGrayRow(KbIImage& image, int y) {
    return image.data() + y * static_cast<int64_t>(image.stride());
}
inline const unsigned char* kbGrayRow(const KbIImage& image, int y) {
    return image.data() + y * static_cast<int64_t>(image.stride());
}
