#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"

#include <cstdint>

// One unsigned byte per pixel.
class KbImageGray8U : public KbIImage {
public:
    // Owns an uninitialised width x height buffer.
    KbImageGray8U(int width, int height);
    explicit KbImageGray8U(KbVector2<int> size) : KbImageGray8U(size.x, size.y) {}
    // Wraps the caller's bytes without copying; frees them (new[]) only when ownsData.
    KbImageGray8U(unsigned char* data, int width, int height, bool ownsData);
    // Wraps rows that lie stride bytes apart (a padded camera plane); never owns.
    KbImageGray8U(unsigned char* data, int width, int height, int stride);

    int64_t pixelCount() const { return int64_t{width_} * height_; }

    uint8_t getPixel(int x, int y) const override { return data_[pixelOffset(x, y)]; }
    void setPixel(int x, int y, uint8_t value) override { data_[pixelOffset(x, y)] = value; }
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override;
    void setRGB(int x, int y, int r, int g, int b, int a) override;
    bool isGray() const override { return true; }
};
