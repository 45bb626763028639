/*
 * Holds the size and type checks that derived gradient algorithms share. The general check accepts
 * outputs smaller than the input and ignores pixel types; the stricter one demands the exact size
 * and signed samples.
 */
#include "imaging/KbGradientOperator.h"

bool KbGradientOperator::hasValidInput() const {
    return input_->width() > 0 && input_->height() > 0 && gradientY_->width() <= input_->width() &&
           gradientY_->height() <= input_->height() && gradientX_->width() == gradientY_->width() &&
           gradientX_->height() == gradientY_->height();
}

bool KbGradientOperator::outputsAreSignedOfInputSize() const {
    const auto fits = [&](const KbIImage& out) {
        return out.type() == KbImageType::Gray8S && out.width() == input_->width() &&
               out.height() == input_->height();
    };
    return fits(*gradientX_) && fits(*gradientY_);
}
