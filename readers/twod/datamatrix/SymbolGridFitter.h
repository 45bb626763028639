#pragma once

#include "base/KbVector2.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"
#include "readers/twod/datamatrix/Version.h"

#include <array>

namespace zxing::datamatrix {

// Decides the size of a symbol and where its L finder lies from the four corners of
// its outline: every size of the tables is laid over the quadrilateral in both
// orientations, and the one whose two sides are most solid and whose opposite two
// alternate best wins.
class SymbolGridFitter {
public:
    using Point = KbVector2<float>;

    SymbolGridFitter(const BitMatrix& image, std::array<Point, 4> corners) : image_(image), corners_(corners) {}

    // False when no size scores. With requiredVertex set, only orientations with the
    // L at that corner and the columns along the side from it to the next corner count.
    bool fitAllVersions(int requiredVertex = -1);

    // Index of the corner at the vertex of the L.
    int lVertex() const { return cornerIndex_[3]; }
    const std::array<Point, 4>& corners() const { return corners_; }
    int dimensionA() const { return dimensionA_; }
    int dimensionB() const { return dimensionB_; }

    struct Orientation {
        float score;
        int vertex;
    };
    Orientation scoreOrientation(int a, int b, int requiredVertex = -1) const;
    // max(m, n - m) / n over n module centres from one grid point to another, placed in the
    // picture through the outline's perspective, m counting those that alternate; 0 when n is 0
    // or an end lies outside the image.
    float timingScore(const PerspectiveTransform& transform, int count, Point from, Point to) const;
    float lineBlackRatio(Point from, Point to) const;

private:
    void evaluateVersion(const Version& version, float& best, int requiredVertex);
    void consider(int a, int b, float& best, int requiredVertex);

    const BitMatrix& image_;
    std::array<Point, 4> corners_;
    std::array<int, 4> cornerIndex_ = {0, 1, 2, 3};
    int dimensionA_ = 1;
    int dimensionB_ = 1;
};

} // namespace zxing::datamatrix
