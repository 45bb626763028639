#pragma once

#include "base/KbIImage.h"
#include "base/KbRectangle.h"

#include <memory>

// A view on a rectangle of another image, which it keeps alive. It has the
// parent's kind, channels and stride; pixel operations forward to the parent
// with the region's origin added. The region is not checked: callers keep it
// inside the parent.
class KbSubImage : public KbIImage {
public:
    KbSubImage(std::shared_ptr<KbIImage> parent, KbRectangle<int> region);

    const std::shared_ptr<KbIImage>& parent() const { return parent_; }
    const KbRectangle<int>& region() const { return region_; }

    uint8_t getPixel(int x, int y) const override { return parent_->getPixel(x + region_.x, y + region_.y); }
    void setPixel(int x, int y, uint8_t value) override { parent_->setPixel(x + region_.x, y + region_.y, value); }
    void getRGB(int x, int y, int& r, int& g, int& b, int& a) const override {
        parent_->getRGB(x + region_.x, y + region_.y, r, g, b, a);
    }
    void setRGB(int x, int y, int r, int g, int b, int a) override {
        parent_->setRGB(x + region_.x, y + region_.y, r, g, b, a);
    }
    // Saves the region's own rows, never the rest of the parent's buffer. A
    // view of a multi-plane image that is not gray-addressable saves gray bytes.
    bool saveRaw(const std::string& path) const override;
    bool isGray() const override { return parent_->isGray(); }

private:
    std::shared_ptr<KbIImage> parent_;
    KbRectangle<int> region_;
};
