/*
 * Reads a grey value between pixels by weighting the four pixel centres around the point.
 */
#include "readers/twod/BcGrayView.h"

#include <algorithm>

float bcGrayAt(const KbIImage& image, KbVector2<float> point) {
    const float fx = point.x - 0.5f;
    const float fy = point.y - 0.5f;
    // The negated test also rejects NaN coordinates before they are cast to int, and an empty
    // image ends here as well.
    if (!(fx >= 0 && fy >= 0 && fx <= float(image.width() - 1) && fy <= float(image.height() - 1)))
        return -1;
    // The last column and row interpolate towards themselves.
    const int x = std::min(int(fx), std::max(image.width() - 2, 0));
    const int y = std::min(int(fy), std::max(image.height() - 2, 0));
    const int right = std::min(x + 1, image.width() - 1);
    const int below = std::min(y + 1, image.height() - 1);
    // For point.x = 3.75, fx is 3.25: column 3 weighs 0.75 and column 4 weighs 0.25.
    const float ax = fx - float(x);
    const float ay = fy - float(y);
    const float top = float(image.getPixel(x, y)) * (1 - ax) + float(image.getPixel(right, y)) * ax;
    const float bottom = float(image.getPixel(x, below)) * (1 - ax) + float(image.getPixel(right, below)) * ax;
    return top * (1 - ay) + bottom * ay;
}
