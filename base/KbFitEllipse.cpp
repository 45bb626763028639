/*
 * Turns an ordered closed contour into a centre and two diameters by comparing radii in one sweep,
 * with no equation system to solve. Opposite points are taken to be half the contour apart by
 * index, so the estimate relies on points spaced evenly around the outline.
 */
#include "base/KbFitEllipse.h"

#include "base/KbNumeric.h"

#include <algorithm>
#include <cmath>
#include <vector>

bool kbFitEllipseToContour(std::span<const KbVector2<float>> contour, KbEllipse& ellipse) {
    using Point = KbVector2<float>;
    const int n = static_cast<int>(contour.size());
    if (n == 0)
        return false;
    Point center;
    for (const Point& p : contour)
        center = center + p;
    center = center * (1 / static_cast<float>(n));

    // Each point averaged with its neighbours over about two degrees of the
    // contour, which keeps pixel steps out of the diameters.
    const int w = std::max(1, n / 180);
    std::vector<Point> smoothed(n);
    std::vector<float> squaredRadius(n);
    for (int k = 0; k < n; ++k) {
        Point sum;
        // The half-open window holds 2w points; the modulo wraps it over the seam, since k - w is
        // negative for the first points.
        for (int i = k - w; i < k + w; ++i)
            sum = sum + contour[static_cast<std::size_t>(kbPositiveModulo(i, n))];
        smoothed[k] = sum * (1 / static_cast<float>(2 * w));
        squaredRadius[k] = kbSquaredLength(smoothed[k] - center);
    }

    const int h = n / 2, q = n / 4;
    int t = 0;
    float bestContrast = 0;
    // Half a turn covers each diameter once; of the indices below, only j + h + q can reach n.
    for (int j = 0; j < h; ++j) {
        const float contrast =
            squaredRadius[j] + squaredRadius[j + h] - (squaredRadius[j + q] + squaredRadius[(j + h + q) % n]);
        if (j == 0 || contrast > bestContrast) {
            t = j;
            bestContrast = contrast;
        }
    }
    const Point major = smoothed[t] - smoothed[t + h];
    const Point minor = smoothed[t + q] - smoothed[(t + h + q) % n];
    float angle = std::atan2(major.y, major.x) * 180.0f / 3.1415927f + 90.0f;
    // Half a turn names the same axis, so -45 becomes 135.
    if (angle < 0)
        angle += 180.0f;
    ellipse = {center.x, center.y, angle, std::sqrt(kbSquaredLength(major)), std::sqrt(kbSquaredLength(minor))};
    return true;
}
