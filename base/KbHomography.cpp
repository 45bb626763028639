/*
 * Builds, applies and normalises 3 x 3 projective transforms. kbSquareToQuadrilateral derives one
 * from four corners, and its adjugate maps the quadrilateral back to the unit square without a
 * division by the determinant. Such a result is defined only up to scale, which mapPoint cancels
 * by dividing by w; normalize fixes the scale where the elements themselves matter.
 */
#include "base/KbHomography.h"

#include <algorithm>
#include <cmath>
#include <limits>

KbHomography::KbHomography() : KbMatrix<float>(3, 3) {}

KbHomography::KbHomography(float h0, float h1, float h2, float h3, float h4, float h5, float h6, float h7,
                           float h8)
    : KbHomography() {
    const float elements[9] = {h0, h1, h2, h3, h4, h5, h6, h7, h8};
    std::copy(elements, elements + 9, data());
}

KbHomography::KbHomography(const KbIMatrix<float>& m) : KbHomography() {
    for (std::size_t i = 0; i < 9; ++i)
        (*this)[i] = m[i];
}

KbHomography KbHomography::adjugate(const KbIMatrix<float>& m) {
    const auto cofactor = [&m](std::size_t r, std::size_t c) {
        // Picks the two rows and columns that remain without r and c: r = 1 leaves rows 0 and 2.
        const std::size_t r0 = r == 0 ? 1 : 0, r1 = r == 2 ? 1 : 2;
        const std::size_t c0 = c == 0 ? 1 : 0, c1 = c == 2 ? 1 : 2;
        const float minor = m(r0, c0) * m(r1, c1) - m(r0, c1) * m(r1, c0);
        return (r + c) % 2 == 0 ? minor : -minor;
    };
    KbHomography result;
    // The swapped indices in cofactor(c, r) do the transposing.
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            result(r, c) = cofactor(c, r);
    return result;
}

KbVector2<float>& KbHomography::mapPoint(KbVector2<float>& point) const {
    // Every homography owns its nine elements in a row: read directly, without the
    // row and column that indexed access works out per element.
    const float* h = data();
    const float w = h[6] * point.x + h[7] * point.y + h[8];
    if (w == 0.0f) {
        point = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
        return point;
    }
    // Both coordinates are computed before the assignment, so the new y still uses the old x.
    point = {(h[0] * point.x + h[1] * point.y + h[2]) / w, (h[3] * point.x + h[4] * point.y + h[5]) / w};
    return point;
}

void KbHomography::mapPoints(std::span<KbVector2<float>> points) const {
    for (KbVector2<float>& point : points)
        mapPoint(point);
}

bool KbHomography::isValid() const {
    const float* elements = data();
    return elements[8] != 0.0f && std::all_of(elements, elements + 9, [](float e) { return std::isfinite(e); });
}

void KbHomography::normalize() {
    const float h8 = (*this)[8];
    if (h8 == 0.0f)
        return;
    for (std::size_t i = 0; i < 9; ++i)
        (*this)[i] /= h8;
}

std::optional<KbHomography> kbSquareToQuadrilateral(float x0, float y0, float x1, float y1, float x2, float y2,
                                                    float x3, float y3) {
    // Both sums are 0 exactly for a parallelogram, where an affine map is enough: corners (0, 0),
    // (2, 0), (2, 1), (0, 1) give 0 - 2 + 2 - 0 = 0 in x.
    const float dx3 = x0 - x1 + x2 - x3;
    const float dy3 = y0 - y1 + y2 - y3;
    if (dx3 == 0.0f && dy3 == 0.0f)
        return KbHomography(x1 - x0, x2 - x1, x0, y1 - y0, y2 - y1, y0, 0.0f, 0.0f, 1.0f);
    const float dx1 = x1 - x2, dx2 = x3 - x2, dy1 = y1 - y2, dy2 = y3 - y2;
    // Zero when corners 1, 2 and 3 lie on one line.
    const float den = dx1 * dy2 - dy1 * dx2;
    if (den == 0.0f)
        return std::nullopt;
    // Cramer's rule for g * dx1 + h * dx2 = dx3 and g * dy1 + h * dy2 = dy3.
    const float g = (dx3 * dy2 - dx2 * dy3) / den;
    const float h = (dx1 * dy3 - dy1 * dx3) / den;
    return KbHomography(x1 - x0 + g * x1, x3 - x0 + h * x3, x0, y1 - y0 + g * y1, y3 - y0 + h * y3, y0, g, h, 1.0f);
}
