#pragma once

#include "base/KbVector2.h"
#include "readers/twod/Counted.h"

#include <vector>

namespace zxing {

class BitMatrix;

// A projective map of the plane: (x, y) goes to
// ((a11 x + a21 y + a31) / d, (a12 x + a22 y + a32) / d), d = a13 x + a23 y + a33.
// The denominator is not tested: points on the horizon become non-finite.
class PerspectiveTransform : public Counted {
public:
    // Coefficients column by column.
    PerspectiveTransform(float a11, float a21, float a31, float a12, float a22, float a32, float a13, float a23,
                         float a33);

    // Maps the unit square's corners (0,0), (1,0), (1,1), (0,1) to the four points.
    static Ref<PerspectiveTransform> squareToQuadrilateral(float x0, float y0, float x1, float y1, float x2, float y2,
                                                           float x3, float y3);
    // The inverse map up to a common factor, which the division cancels.
    static Ref<PerspectiveTransform> quadrilateralToSquare(float x0, float y0, float x1, float y1, float x2, float y2,
                                                           float x3, float y3);
    // Maps (xi, yi) to (xip, yip).
    static Ref<PerspectiveTransform> quadrilateralToQuadrilateral(float x0, float y0, float x1, float y1, float x2,
                                                                  float y2, float x3, float y3, float x0p, float y0p,
                                                                  float x1p, float y1p, float x2p, float y2p,
                                                                  float x3p, float y3p);

    // This after other.
    Ref<PerspectiveTransform> times(const PerspectiveTransform& other) const;
    Ref<PerspectiveTransform> buildAdjoint() const;

    // x, y pairs in place.
    void transformPoints(std::vector<float>& points) const;
    void transformPoints(const std::vector<KbVector2<float>>& in, std::vector<KbVector2<float>>& out) const;
    KbVector2<float> transform(KbVector2<float> point) const;

    // Samples the rectangle (x, y, width, height) of the destination's grid at the
    // mapped module centres; false at the first point outside the image, with the bits
    // written so far kept.
    bool sampleRegion(const BitMatrix& image, int x, int y, int width, int height, BitMatrix& destination) const;

    float a11, a12, a13, a21, a22, a23, a31, a32, a33;
};

} // namespace zxing
