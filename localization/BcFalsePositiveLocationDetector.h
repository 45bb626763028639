#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbImageGray8U.h"

#include <cstdint>
#include <memory>

class BcBarcodeLocation;
class KbIImage;

// Checks one 1D location for enough straight edges along its bars: a code shows
// many parallel edge lines at the angle its reading direction implies.
class BcFalsePositiveLocationDetector : public KbIAlgorithm {
public:
    // The location and image are borrowed; the Hough angle window is pi / angleDivisor wide.
    BcFalsePositiveLocationDetector(const BcBarcodeLocation* location, const KbIImage* image, int32_t angleDivisor)
        : location_(location), image_(image), angleDivisor_(angleDivisor) {}

    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // False when the edges or lines cannot be computed; then isCode() says nothing new.
    bool run() override;
    bool isCode() const { return isCode_; }
    const std::shared_ptr<KbImageGray8U>& edgeImage() const { return edgeImage_; }

private:
    const BcBarcodeLocation* location_;
    const KbIImage* image_;
    int32_t angleDivisor_;
    float voteFraction_ = 0.6f;
    std::shared_ptr<KbImageGray8U> edgeImage_;
    bool isCode_ = true;
};
