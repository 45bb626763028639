/*
 * Draws a rectangle's outline after checking that it fits the image, which is why the points are
 * plotted without a test of their own.
 */
#include "imaging/KbDrawRectangle.h"

#include <cstdint>

bool KbDrawRectangle::hasValidInput() const {
    const KbRectangle<int>& r = rectangle_;
    // Summed in 64 bits, since x + width can exceed the int range.
    return KbIDraw::hasValidInput() && r.x >= 0 && r.y >= 0 && r.width >= 0 && r.height >= 0 &&
           int64_t{r.x} + r.width <= image_->width() && int64_t{r.y} + r.height <= image_->height();
}

bool KbDrawRectangle::run() {
    if (!hasValidInput())
        return false;
    const KbRectangle<int>& r = rectangle_;
    // With a width of 0, right would be x - 1, outside the rectangle.
    if (r.width == 0 || r.height == 0)
        return true;
    const int right = r.x + r.width - 1;
    const int bottom = r.y + r.height - 1;
    for (int x = r.x; x <= right; ++x) {
        plot(x, r.y);
        plot(x, bottom);
    }
    for (int y = r.y; y <= bottom; ++y) {
        plot(r.x, y);
        plot(right, y);
    }
    return true;
}
