#pragma once

#include "base/KbIAlgorithm.h"
#include "base/KbIImage.h"
#include "imaging/KbDescriptorGradient.h"

#include <array>
#include <memory>

// atanf(i * 0.01f) for i = 0..100, built once on first use and only read afterwards.
const std::array<float, 101>& kbGradientAtanTable();

// Turns signed 8-bit vertical and horizontal differences (KbComputeGradients or
// KbComputeGradientsOptimal into KbImageGray8S) into a grid of angle and
// magnitude. The angle is atan2(vertical, horizontal) from a 101-entry table of
// the arctangent with linear interpolation, within 1e-5 radians of the exact one;
// the magnitude is scaled by 255/127 back to the 0..255 scale of the input.
class KbComputeGradientAngles : public KbIAlgorithm {
public:
    KbComputeGradientAngles(std::shared_ptr<KbIImage> gradientY, std::shared_ptr<KbIImage> gradientX,
                            KbDescriptorGradient* output);

    // Both images have one size.
    bool hasValidInput() const override;
    bool hasValidParameters() const override { return true; }
    // Resizes the output to the images' size and fills it. False, with the output
    // untouched, when the images differ in size or are not signed 8-bit.
    bool run() override;

    // The gradient of one pair of differences.
    static KbGradient gradientOf(int vertical, int horizontal);

private:
    std::shared_ptr<KbIImage> gradientY_;
    std::shared_ptr<KbIImage> gradientX_;
    const std::array<float, 101>* atanTable_;
    KbDescriptorGradient* output_;
};
