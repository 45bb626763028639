/*
 * Draws a line by stepping one pixel at a time along the axis with the larger extent and rounding
 * the other coordinate. The range of steps is first cut to the image along the major axis, and
 * each point is then tested for the minor one.
 */
#include "imaging/KbDrawSegment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

bool KbDrawSegment::run() {
    if (!hasValidInput())
        return false;
    // Coinciding ends would give 0 steps and a division by zero in the slope.
    if (from_ == to_)
        return true;
    const int64_t dx = int64_t{to_.x} - from_.x;
    const int64_t dy = int64_t{to_.y} - from_.y;
    const bool alongX = std::llabs(dx) > std::llabs(dy);
    const int64_t steps = alongX ? std::llabs(dx) : std::llabs(dy);
    const int64_t sign = (alongX ? dx : dy) >= 0 ? 1 : -1;
    const float slope = static_cast<float>(alongX ? dy : dx) / static_cast<float>(steps);
    const int64_t majorStart = alongX ? from_.x : from_.y;
    const int64_t minorStart = alongX ? from_.y : from_.x;
    // Only the steps whose major coordinate lies in the image can draw.
    const int64_t majorSize = alongX ? image_->width() : image_->height();
    // In an image 100 wide, a line going right from x = -30 draws from step 30 to 129 at most; one
    // going left from x = 120 draws from step 21 to 120.
    const int64_t first = sign > 0 ? -majorStart : majorStart - (majorSize - 1);
    const int64_t last = sign > 0 ? majorSize - 1 - majorStart : majorStart;
    for (int64_t k = std::max<int64_t>(first, 0); k <= std::min(last, steps); ++k) {
        const int64_t major = majorStart + k * sign;
        const auto minor = static_cast<int64_t>(
            std::round(static_cast<float>(minorStart) + static_cast<float>(k) * slope));
        const int64_t x = alongX ? major : minor;
        const int64_t y = alongX ? minor : major;
        if (contains(x, y))
            plot(x, y);
    }
    return true;
}
