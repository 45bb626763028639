/*
 * Declares a gray image whose samples are signed bytes but whose accessors speak unsigned gray.
 */
#pragma once

#include "base/KbIImage.h"
#include "base/KbVector2.h"

#include <cstdint>

// One signed byte per pixel holding gray - 128, for filters whose output is
// centred on zero.
class KbImageGray8S : public KbIImage {
public:
    KbImageGray8S(int width, int height);
    explicit KbImageGray8S(KbVector2<int> size) : KbImageGray8S(size.x, size.y) {}
    // When ownsData is false the caller keeps the buffer, which must outlive its use here.
    KbImageGray8S(int8_t* data, int width, int height, bool ownsData);

    // Widened before multiplying, so large dimensions do not overflow int.
    int64_t pixelCount() const { return int64_t{width_} * height_; }
    static constexpr int offset() { return 128; }
    int8_t* samples() { return reinterpret_cast<int8_t*>(data_); }
    const int8_t* samples() const { return reinterpret_cast<const int8_t*>(data_); }

    uint8_t getPixel(int x, int y) const override;
    void setPixel(int x, int y, uint8_t value) override;
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override;
    void setRGB(int x, int y, int r, int g, int b, int a) override;
};
