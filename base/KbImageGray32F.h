#pragma once

#include "base/KbIImage.h"
#include "base/KbMatrix.h"
#include "base/KbVector2.h"

#include <cstdint>

// One float per pixel, nominal range 0..1.
class KbImageGray32F : public KbIImage {
public:
    KbImageGray32F(int width, int height);
    explicit KbImageGray32F(KbVector2<int> size) : KbImageGray32F(size.x, size.y) {}
    // Frees the caller's floats (new float[]) only when ownsData.
    KbImageGray32F(float* data, int width, int height, bool ownsData);

    int64_t elementCount() const { return int64_t{width_} * height_; }
    float* samples() { return reinterpret_cast<float*>(data_); }
    const float* samples() const { return reinterpret_cast<const float*>(data_); }

    // The stored value, unscaled.
    float getValue(int x, int y) const { return samples()[pixelOffset(x, y)]; }
    void setValue(int x, int y, float value) { samples()[pixelOffset(x, y)] = value; }

    // A matrix over the pixels, neither copying nor owning them.
    KbMatrix<float> asMatrix();

    uint8_t getPixel(int x, int y) const override;
    void setPixel(int x, int y, uint8_t value) override;
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override;
    void setRGB(int x, int y, int r, int g, int b, int a) override;
};
