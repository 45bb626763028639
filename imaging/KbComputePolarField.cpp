/*
 * Turns an image's signed central differences into magnitude and angle images. The differences go
 * into two temporary signed images, whose type selects the kernel in KbComputeGradients, and the
 * outputs are written only once that has succeeded.
 */
#include "imaging/KbComputePolarField.h"

#include "base/KbImageGray8S.h"
#include "imaging/KbComputeGradients.h"

#include <cmath>
#include <limits>

namespace {

constexpr float kTwoPi = 6.2831855f;

float awayFromZero(float value) {
    constexpr float epsilon = std::numeric_limits<float>::epsilon();
    return std::fabs(value) < epsilon ? epsilon : value;
}

}  // namespace

bool KbComputePolarField::hasValidInput() const {
    return input_->width() == magnitude_->width() && input_->height() == magnitude_->height() &&
           input_->width() == angle_->width() && input_->height() == angle_->height();
}

bool KbComputePolarField::run() {
    if (!hasValidInput())
        return false;
    KbImageGray8S vertical(input_->width(), input_->height());
    KbImageGray8S horizontal(input_->width(), input_->height());
    if (!KbComputeGradients(input_, &vertical, &horizontal).run())
        return false;
    for (int y = 0; y < input_->height(); ++y)
        for (int x = 0; x < input_->width(); ++x) {
            const float gy = awayFromZero(vertical.samples()[vertical.pixelOffset(x, y)]);
            const float gx = awayFromZero(horizontal.samples()[horizontal.pixelOffset(x, y)]);
            float angle = std::atan2(gy, gx);
            // atan2 returns negative angles for negative gy; a full turn moves them up, so gy = -1
            // with gx = 0 becomes about 4.712, or 3 pi / 2.
            if (angle < 0.0f)
                angle += kTwoPi;
            magnitude_->setValue(x, y, std::sqrt(gy * gy + gx * gx));
            angle_->setValue(x, y, angle);
        }
    return true;
}
