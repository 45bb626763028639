#pragma once

#include "base/KbIMatrix.h"
#include "base/KbMatrix.h"
#include "base/KbVector2.h"

#include <optional>
#include <span>

// A 3 x 3 projective transform. Its elements h0 ... h8 in row-major order map
// (x, y) to ((h0 x + h1 y + h2) / w, (h3 x + h4 y + h5) / w) with
// w = h6 x + h7 y + h8.
class KbHomography : public KbMatrix<float> {
public:
    // Elements are left uninitialised.
    KbHomography();
    KbHomography(float h0, float h1, float h2, float h3, float h4, float h5, float h6, float h7, float h8);
    // Copies the elements of a 3 x 3 matrix.
    explicit KbHomography(const KbIMatrix<float>& m);

    // The transpose of m's cofactor matrix: for an invertible m its inverse
    // times its determinant, so it maps as the inverse does.
    static KbHomography adjugate(const KbIMatrix<float>& m);

    // Maps in place; a point on the line at infinity (w exactly 0) becomes
    // (+infinity, +infinity).
    KbVector2<float>& mapPoint(KbVector2<float>& point) const;
    void mapPoints(std::span<KbVector2<float>> points) const;

    // h8 is not 0 and all nine elements are finite.
    bool isValid() const;
    // Scales the elements so that h8 becomes 1; leaves them when h8 is 0.
    void normalize();
};

// The transform that maps the unit square's corners (0, 0), (1, 0), (1, 1),
// (0, 1) onto the four points in that order; empty for a degenerate
// quadrilateral.
std::optional<KbHomography> kbSquareToQuadrilateral(float x0, float y0, float x1, float y1, float x2, float y2,
                                                    float x3, float y3);
