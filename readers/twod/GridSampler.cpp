/*
 * Turns a perspective mapping into a grid of bits. The public entry points differ in how they get
 * the transform and in where the sample points of a row lie; the private sample method does the
 * work row by row. It maps one row of grid points into the image, has checkAndNudgePoints vet
 * them, then reads one pixel for each. A single bad row ends the whole grid with a null result.
 */
#include "readers/twod/GridSampler.h"

#include "base/KbPixelMath.h"

#include <algorithm>
#include <cmath>

namespace zxing {

Ref<BitMatrix> GridSampler::sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                       const PerspectiveTransform& transform) {
    return sample(image, dimensionX, dimensionY, transform, false);
}

Ref<BitMatrix> GridSampler::sampleGridRect(const BitMatrix& image, int width, int height,
                                           const PerspectiveTransform& transform) {
    return sample(image, width, height, transform, true);
}

Ref<BitMatrix> GridSampler::sampleGridQuad(const BitMatrix& image, int dimensionX, int dimensionY, float p1ToX,
                                           float p1ToY, float p2ToX, float p2ToY, float p3ToX, float p3ToY,
                                           float p4ToX, float p4ToY, float p1FromX, float p1FromY, float p2FromX,
                                           float p2FromY, float p3FromX, float p3FromY, float p4FromX,
                                           float p4FromY) {
    const Ref<PerspectiveTransform> transform = PerspectiveTransform::quadrilateralToQuadrilateral(
        p1ToX, p1ToY, p2ToX, p2ToY, p3ToX, p3ToY, p4ToX, p4ToY, p1FromX, p1FromY, p2FromX, p2FromY, p3FromX, p3FromY,
        p4FromX, p4FromY);
    return sampleGrid(image, dimensionX, dimensionY, *transform);
}

Ref<BitMatrix> GridSampler::sample(const BitMatrix& image, int width, int height,
                                   const PerspectiveTransform& transform, bool shiftOddRows) {
    Ref<BitMatrix> bits(new BitMatrix(std::max(width, 0), std::max(height, 0)));
    // Holds the x, y pairs of one row and is refilled for each row, because the transform replaces
    // grid positions with image positions in place.
    std::vector<float> points(2 * size_t(std::max(width, 0)));
    for (int y = 0; y < height; ++y) {
        const bool odd = y % 2 == 1;
        // The hexagonal grid samples whole rows; its odd rows sit half a module right.
        const float xOffset = shiftOddRows ? (odd ? 0.5f : 0.0f) : 0.5f;
        // Row 3 of the plain grid is sampled at x 0.5, 1.5, ... and y 3.5. The hexagonal grid uses
        // the same x there but y 3, and its row 2 starts at x 0.
        const float rowCentre = shiftOddRows ? float(y) : float(y) + 0.5f;
        for (int x = 0; x < width; ++x) {
            points[2 * size_t(x)] = float(x) + xOffset;
            points[2 * size_t(x) + 1] = rowCentre;
        }
        transform.transformPoints(points);
        if (!checkAndNudgePoints(image, points))
            return {};
        // Uses the same rounding as nudgeOntoImage, so a point accepted there falls on a real
        // pixel.
        for (int x = 0; x < width; ++x)
            if (image.get(kbRoundToInt(points[2 * size_t(x)]), kbRoundToInt(points[2 * size_t(x) + 1])))
                bits->set(x, y);
    }
    return bits;
}

bool GridSampler::checkAndNudgePoints(const BitMatrix& image, std::vector<float>& points) const {
    const int width = image.getWidth();
    const int height = image.getHeight();
    // No point can be read in an empty image, not even a nudged one.
    if (width <= 0 || height <= 0)
        return points.empty();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        // Tested before any rounding: NaN and infinity have no integer value, and a perspective
        // division can yield either.
        if (!std::isfinite(points[i]) || !std::isfinite(points[i + 1]))
            return false;
        // Points ahead of the failing one may already have been moved.
        if (!nudgeOntoImage(points[i], points[i + 1], width, height))
            return false;
    }
    return true;
}

bool GridSampler::nudgeOntoImage(float& x, float& y, int width, int height) {
    // The margin applies to rounded positions: in an image 100 wide, 99.6 rounds to column 100 and
    // becomes 99, while 100.6 rounds to 101 and fails.
    const int column = kbRoundToInt(x);
    const int row = kbRoundToInt(y);
    if (column < -1 || row < -1 || column > width || row > height)
        return false;
    if (column == -1)
        x = 0.0f;
    else if (column == width)
        x = float(width - 1);
    if (row == -1)
        y = 0.0f;
    else if (row == height)
        y = float(height - 1);
    return true;
}

} // namespace zxing
