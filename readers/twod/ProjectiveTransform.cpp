/*
 * Builds and applies 3x3 projective maps in float arithmetic. A map between two quadrilaterals is
 * composed of two steps, from the source back to the unit square and from there out to the target,
 * with the adjoint standing in for the inverse. The builders return new counted objects and leave
 * their operands unchanged. The point functions and the grid sampler go through transform, where
 * the division takes place.
 */
#include "readers/twod/ProjectiveTransform.h"

#include "base/KbPixelMath.h"
#include "readers/twod/BitMatrix.h"

namespace zxing {

PerspectiveTransform::PerspectiveTransform(float a11, float a21, float a31, float a12, float a22, float a32,
                                           float a13, float a23, float a33)
    : a11(a11), a12(a12), a13(a13), a21(a21), a22(a22), a23(a23), a31(a31), a32(a32), a33(a33) {}

Ref<PerspectiveTransform> PerspectiveTransform::squareToQuadrilateral(float x0, float y0, float x1, float y1,
                                                                      float x2, float y2, float x3, float y3) {
    const float dx3 = x0 - x1 + x2 - x3;
    const float dy3 = y0 - y1 + y2 - y3;
    // Both sums vanish just for a parallelogram, where the map is affine and a13 and a23 are zero.
    // Corners (1,1), (3,1), (3,3), (1,3) give a11 = a22 = 2 and a31 = a32 = 1, so (0.5, 0.5) goes
    // to (2, 2).
    if (dx3 == 0.0f && dy3 == 0.0f)
        return new PerspectiveTransform(x1 - x0, x2 - x1, x0, y1 - y0, y2 - y1, y0, 0.0f, 0.0f, 1.0f);
    const float dx1 = x1 - x2;
    const float dx2 = x3 - x2;
    const float dy1 = y1 - y2;
    const float dy2 = y3 - y2;
    // Zero when corners 1, 2 and 3 lie on one line, so callers must pass a proper quadrilateral.
    // For (0,0), (4,0), (3,2), (1,2) it is -4, giving a13 = 0 and a23 = 1; (1,1) then maps to ((4
    // + 2) / 2, 4 / 2) = (3, 2).
    const float denominator = dx1 * dy2 - dx2 * dy1;
    const float a13 = (dx3 * dy2 - dx2 * dy3) / denominator;
    const float a23 = (dx1 * dy3 - dx3 * dy1) / denominator;
    return new PerspectiveTransform(x1 - x0 + a13 * x1, x3 - x0 + a23 * x3, x0, y1 - y0 + a13 * y1,
                                    y3 - y0 + a23 * y3, y0, a13, a23, 1.0f);
}

Ref<PerspectiveTransform> PerspectiveTransform::quadrilateralToSquare(float x0, float y0, float x1, float y1,
                                                                      float x2, float y2, float x3, float y3) {
    return squareToQuadrilateral(x0, y0, x1, y1, x2, y2, x3, y3)->buildAdjoint();
}

Ref<PerspectiveTransform> PerspectiveTransform::quadrilateralToQuadrilateral(
    float x0, float y0, float x1, float y1, float x2, float y2, float x3, float y3, float x0p, float y0p, float x1p,
    float y1p, float x2p, float y2p, float x3p, float y3p) {
    const Ref<PerspectiveTransform> toSquare = quadrilateralToSquare(x0, y0, x1, y1, x2, y2, x3, y3);
    // times applies its argument first, so the order of the factors matters: source to square,
    // then square to target.
    return squareToQuadrilateral(x0p, y0p, x1p, y1p, x2p, y2p, x3p, y3p)->times(*toSquare);
}

Ref<PerspectiveTransform> PerspectiveTransform::times(const PerspectiveTransform& o) const {
    return new PerspectiveTransform(
        a11 * o.a11 + a21 * o.a12 + a31 * o.a13, a11 * o.a21 + a21 * o.a22 + a31 * o.a23,
        a11 * o.a31 + a21 * o.a32 + a31 * o.a33, a12 * o.a11 + a22 * o.a12 + a32 * o.a13,
        a12 * o.a21 + a22 * o.a22 + a32 * o.a23, a12 * o.a31 + a22 * o.a32 + a32 * o.a33,
        a13 * o.a11 + a23 * o.a12 + a33 * o.a13, a13 * o.a21 + a23 * o.a22 + a33 * o.a23,
        a13 * o.a31 + a23 * o.a32 + a33 * o.a33);
}

// Transposed cofactors, which equal the inverse times the determinant and need no division. a33 is
// in general not 1 afterwards.
Ref<PerspectiveTransform> PerspectiveTransform::buildAdjoint() const {
    return new PerspectiveTransform(a22 * a33 - a23 * a32, a23 * a31 - a21 * a33, a21 * a32 - a22 * a31,
                                    a13 * a32 - a12 * a33, a11 * a33 - a13 * a31, a12 * a31 - a11 * a32,
                                    a12 * a23 - a13 * a22, a13 * a21 - a11 * a23, a11 * a22 - a12 * a21);
}

KbVector2<float> PerspectiveTransform::transform(KbVector2<float> p) const {
    const float denominator = a13 * p.x + a23 * p.y + a33;
    return {(a11 * p.x + a21 * p.y + a31) / denominator, (a12 * p.x + a22 * p.y + a32) / denominator};
}

void PerspectiveTransform::transformPoints(std::vector<float>& points) const {
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
        const KbVector2<float> mapped = transform({points[i], points[i + 1]});
        points[i] = mapped.x;
        points[i + 1] = mapped.y;
    }
}

void PerspectiveTransform::transformPoints(const std::vector<KbVector2<float>>& in,
                                           std::vector<KbVector2<float>>& out) const {
    // Cleared before in is read, so in and out must be different vectors.
    out.clear();
    for (const KbVector2<float> point : in)
        out.push_back(transform(point));
}

bool PerspectiveTransform::sampleRegion(const BitMatrix& image, int x, int y, int width, int height,
                                        BitMatrix& destination) const {
    // Row and column address the destination directly, so the rectangle must lie inside it.
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) {
            const KbVector2<float> mapped = transform({float(column) + 0.5f, float(row) + 0.5f});
            const int imageX = kbRoundToInt(mapped.x);
            const int imageY = kbRoundToInt(mapped.y);
            if (imageX < 0 || imageX >= image.getWidth() || imageY < 0 || imageY >= image.getHeight())
                return false;
            // Writes both colours, so the destination need not be cleared beforehand.
            if (image.get(imageX, imageY))
                destination.set(column, row);
            else
                destination.storage().unset(column, row);
        }
    return true;
}

} // namespace zxing
