/*
 * Closed-form 2 x 2 decomposition, and the mapping of a box from axis coordinates to image
 * corners. The singular vectors are written as columns, the same layout in which the box mapping
 * reads its axes.
 */
#include "base/KbOrientedBox.h"

#include <cmath>

void kbSvd2x2(const KbMatrixMN<float, 2, 2>& m, KbMatrixMN<float, 2, 2>& u, KbVectorN<float, 2>& s,
              KbMatrixMN<float, 2, 2>& v) {
    const float a = m(0, 0), b = m(0, 1), c = m(1, 0), d = m(1, 1);
    const float e = std::sqrt((b + c) * (b + c) + (a - d) * (a - d));
    const float f = std::sqrt((b - c) * (b - c) + (a + d) * (a + d));
    // Both roots are non-negative, so s[0] is at least the magnitude of s[1]. For diag(3, 1), e is
    // 2 and f is 4, which gives 3 and 1.
    s[0] = (f + e) * 0.5f;
    s[1] = s[0] - e;

    // The right singular vectors are the eigenvectors of M^T M, at half the
    // angle of its off-diagonal to diagonal-difference ratio.
    const float sinTheta =
        s[0] > s[1] ? std::sin(0.5f * std::atan2(2 * (a * b + c * d), a * a + c * c - b * b - d * d)) : 0.0f;
    // Half of an atan2 result lies within a quarter turn of zero, where the cosine is not
    // negative, so the positive root is the right one.
    const float cosTheta = std::sqrt(1 - sinTheta * sinTheta);
    v(0, 0) = cosTheta;
    v(0, 1) = -sinTheta;
    v(1, 0) = sinTheta;
    v(1, 1) = cosTheta;

    if (s[0] == 0) {
        u(0, 0) = 1;
        u(1, 0) = 0;
    } else {
        u(0, 0) = (a * v(0, 0) + b * v(1, 0)) / s[0];
        u(1, 0) = (c * v(0, 0) + d * v(1, 0)) / s[0];
    }
    // M times the second column of v is zero here and has no direction, so the first column of u
    // turned by a quarter turn keeps u orthogonal.
    if (s[1] == 0) {
        u(0, 1) = -u(1, 0);
        u(1, 1) = u(0, 0);
    } else {
        u(0, 1) = (a * v(0, 1) + b * v(1, 1)) / s[1];
        u(1, 1) = (c * v(0, 1) + d * v(1, 1)) / s[1];
    }
}

bool kbParallelogramFromAxes(KbVector2<float> minimum, KbVector2<float> maximum, const KbMatrixMN<float, 2, 2>& axes,
                             KbQuadrilateral<float>& quadrilateral) {
    const auto toImage = [&axes](float along, float across) {
        return KbVector2<float>{axes(0, 0) * along + axes(0, 1) * across, axes(1, 0) * along + axes(1, 1) * across};
    };
    const KbVector2<float> c0 = toImage(minimum.x, minimum.y), c1 = toImage(maximum.x, minimum.y),
                           c2 = toImage(maximum.x, maximum.y), c3 = toImage(minimum.x, maximum.y);
    // Starting at c0 puts the first axis on the first edge, starting at c1 the second. Extents of
    // 2 by 5 take the second order, as do equal extents.
    if (maximum.x - minimum.x > maximum.y - minimum.y)
        quadrilateral.setCorners({c0, c1, c2, c3});
    else
        quadrilateral.setCorners({c1, c2, c3, c0});
    return true;
}
