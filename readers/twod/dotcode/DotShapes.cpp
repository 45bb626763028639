/*
 * Sorts boxes into one-pixel-thin and thicker dots in one pass that keeps only counts and sums,
 * from which both measures below follow without another look at the boxes. Each rests on the thin
 * dots' scatter.
 */
#include "readers/twod/dotcode/DotShapes.h"

#include <algorithm>
#include <cmath>

DotShapes countDotShapes(const std::vector<KbRectangle<float>>& boxes, int maxSize, float maxAspect) {
    DotShapes shapes;
    for (const KbRectangle<float>& b : boxes) {
        // Cut to whole pixels: 1.9 across counts as 1, and below 1 the box is dropped.
        const int w = int(b.width), h = int(b.height);
        const int shorter = std::min(w, h), longer = std::max(w, h);
        if (shorter < 1 || longer > maxSize || float(longer) / float(shorter) >= maxAspect)
            continue;
        const KbVector2<double> centre{double(b.x) + double(b.width) / 2, double(b.y) + double(b.height) / 2};
        if (shorter == 1) {
            shapes.thin += 1;
            shapes.thinSum = shapes.thinSum + centre;
            shapes.thinSquares += kbDot(centre, centre);
        } else {
            shapes.thick += 1;
            shapes.thickSum = shapes.thickSum + centre;
        }
    }
    return shapes;
}

namespace {

// The thin dots' mean squared distance from their centroid.
double thinScatter(const DotShapes& shapes) {
    const KbVector2<double> thin = shapes.thinSum * (1.0 / shapes.thin);
    // Rounding can take the difference just below zero when the centres nearly coincide.
    return std::max(shapes.thinSquares / shapes.thin - kbDot(thin, thin), 0.0);
}

} // namespace

double thickApartFromThin(const DotShapes& shapes) {
    if (shapes.thin == 0 || shapes.thick == 0)
        return 0;
    const KbVector2<double> apart = shapes.thickSum * (1.0 / shapes.thick) - shapes.thinSum * (1.0 / shapes.thin);
    const double spread = std::sqrt(thinScatter(shapes));
    return spread > 0 ? std::sqrt(kbDot(apart, apart)) / spread : 0;
}

double thinDotCloudArea(const DotShapes& shapes) {
    // Points spread evenly over a square of side s scatter by s * s / 6: a scatter of 150 gives
    // 900, a side of 30.
    return shapes.thin == 0 ? 0 : 6 * thinScatter(shapes);
}
