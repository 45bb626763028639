#pragma once

#include "base/KbIImage.h"
#include "base/KbImageDescription.h"
#include "base/KbImagePlanes.h"

#include <vector>

// A multi-plane image: a camera frame in one of the YUV layouts (or a one-plane
// gray layout), or planes given one by one. Its data addresses the luminance
// plane and, when that reads as gray, its stride is the plane's real row
// bytes, so a gray reader sees padded rows correctly. Pixels are read only; the set operations do nothing.
class KbImageYuvGeneric : public KbIImage {
public:
    // Planes by the description's layout over the block at data, which is freed
    // (delete[]) with the image when takeOwnership. A layout without planes
    // gives an empty 0 x 0 image.
    KbImageYuvGeneric(const KbImageDescription& description, unsigned char* data, bool takeOwnership);
    // Planes given one by one (type 13); ownedBuffers die with the image.
    KbImageYuvGeneric(int width, int height, std::vector<KbImagePlane> planes,
                      KbImagePlanes::OwnedBuffers ownedBuffers);

    KbImageYuvGeneric(const KbImageYuvGeneric&) = delete;
    KbImageYuvGeneric& operator=(const KbImageYuvGeneric&) = delete;

    const KbImagePlanes& planes() const { return planes_; }
    const KbImageDescription& description() const { return description_; }

    // The luminance sample.
    uint8_t getPixel(int x, int y) const override { return *luma_->sample(x, y); }
    void setPixel(int, int, uint8_t) override {}
    // Converted from Y, Cb, Cr; an image without chroma planes reads as gray. Alpha 255.
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override;
    void setRGB(int, int, int, int, int, int) override {}
    // A frame built from a description saves its whole memory block; planes
    // given one by one have no block and give false.
    bool saveRaw(const std::string& path) const override;
    // When the luminance has one byte per pixel: neither interleaved with
    // chroma nor subsampled.
    bool isGray() const override;

private:
    void bindPlanes();

    KbImagePlanes planes_;
    KbImageDescription description_;
    const unsigned char* block_ = nullptr;
    const KbImagePlane* luma_ = nullptr;
    const KbImagePlane* cb_ = nullptr;
    const KbImagePlane* cr_ = nullptr;
};
