#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "base/KbImageGray8U.h"

#include <memory>

// Two maps of strong Sobel derivatives over the interior of an image: one marks
// (with 1) a horizontal derivative above the threshold, so vertical edges, the
// other a vertical derivative, so horizontal edges. Map pixel (x, y) belongs to
// input pixel (x + 1, y + 1). The input is borrowed.
class KbExtractSobelEdges : public KbIAlgorithm {
public:
    // relativeThreshold is a fraction of the largest possible derivative (8 x 255).
    KbExtractSobelEdges(const KbIImage* input, float relativeThreshold);

    bool hasValidInput() const override;
    bool hasValidParameters() const override { return true; }
    bool run() override;

    const std::shared_ptr<KbImageGray8U>& verticalEdges() const { return verticalEdges_; }
    const std::shared_ptr<KbImageGray8U>& horizontalEdges() const { return horizontalEdges_; }

private:
    const KbIImage* input_;
    std::shared_ptr<KbImageGray8U> verticalEdges_;
    std::shared_ptr<KbImageGray8U> horizontalEdges_;
    float threshold_;
};
