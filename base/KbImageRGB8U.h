#pragma once

#include "base/KbIImage.h"
#include "base/KbImagePlanes.h"
#include "base/KbImageType.h"
#include "base/KbVector2.h"

// 8-bit colour in one of three byte orders: RGB (layout 3), RGBA (5) or ARGB
// (11); any layout but 3 has four channels. Rows are tightly packed; data is
// the first byte of the buffer, and the planes, which own any buffer the image
// owns, address the components.
class KbImageRGB8U : public KbIImage {
public:
    // Owns an uninitialised buffer.
    KbImageRGB8U(int width, int height, KbImageType layout);
    KbImageRGB8U(KbVector2<int> size, KbImageType layout);
    // Wraps the caller's bytes; with takeOwnership they (new[]) die with the
    // image. A null data allocates an owned buffer.
    KbImageRGB8U(unsigned char* data, int width, int height, bool takeOwnership, KbImageType layout);

    // A copy of an image that owns its pixels owns a copy of them; a copy of a
    // wrapper wraps the same bytes.
    KbImageRGB8U(const KbImageRGB8U& other);
    KbImageRGB8U(KbImageRGB8U&&) noexcept = default;
    KbImageRGB8U& operator=(const KbImageRGB8U& other);
    KbImageRGB8U& operator=(KbImageRGB8U&&) noexcept = default;

    const KbImagePlanes& planes() const { return planes_; }

    uint8_t getPixel(int x, int y) const override;
    void setPixel(int x, int y, uint8_t value) override;
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override;
    void setRGB(int x, int y, int r, int g, int b, int a) override;

private:
    static KbImagePlanes makePlanes(unsigned char* data, int width, int height, bool takeOwnership,
                                    KbImageType layout);
    bool hasAlpha() const { return planes_.size() > 3; }

    KbImagePlanes planes_;
    bool ownsPixels_ = false;
};
