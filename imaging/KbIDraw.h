#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbColorRGBA.h"

#include <cstdint>

// Draws a shape into a borrowed image in one colour, opaque red unless
// replaced before run. Pixels are set with the image's setRGB.
class KbIDraw : public KbIAlgorithm {
public:
    bool hasValidInput() const override { return image_ != nullptr; }
    bool hasValidParameters() const override { return true; }

    const KbColorRGBA& color() const { return color_; }
    void setColor(const KbColorRGBA& color) { color_ = color; }

protected:
    explicit KbIDraw(KbIImage* image) : image_(image) {}

    bool contains(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < image_->width() && y < image_->height();
    }
    void plot(int64_t x, int64_t y) {
        image_->setRGB(static_cast<int>(x), static_cast<int>(y), color_[0], color_[1], color_[2], color_[3]);
    }

    KbIImage* image_;
    KbColorRGBA color_{255, 0, 0, 255};
};
