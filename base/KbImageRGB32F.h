/*
 * Declares a colour image that always allocates its own interleaved float buffer and reaches each
 * pixel through one private address helper.
 */
#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"

#include <cstdint>

// Floats R, G, B per pixel, nominal range 0..1.
class KbImageRGB32F : public KbIImage {
public:
    KbImageRGB32F(int width, int height);
    explicit KbImageRGB32F(KbVector2<int> size) : KbImageRGB32F(size.x, size.y) {}

    // Counts floats, not pixels: a 4x2 image has 24.
    int64_t elementCount() const { return int64_t{width_} * height_ * 3; }
    float* samples() { return reinterpret_cast<float*>(data_); }
    const float* samples() const { return reinterpret_cast<const float*>(data_); }

    uint8_t getPixel(int x, int y) const override;
    void setPixel(int x, int y, uint8_t value) override;
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override;
    void setRGB(int x, int y, int r, int g, int b, int a) override;

private:
    // Scales the pixel offset by three floats, so offset 10 starts at float 30, with G and B right
    // after R.
    float* pixel(int x, int y) { return samples() + 3 * pixelOffset(x, y); }
    const float* pixel(int x, int y) const { return samples() + 3 * pixelOffset(x, y); }
};
