#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/ProjectiveTransform.h"

#include <vector>

namespace zxing {

// Reads one bit per module: the module centres of a grid, mapped into the image
// through a perspective transform. A grid that leaves the image gives a null result.
class GridSampler {
public:
    GridSampler() = default;
    GridSampler(const GridSampler&) = default;
    GridSampler& operator=(const GridSampler&) = default;
    virtual ~GridSampler() = default;

    Ref<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                              const PerspectiveTransform& transform);
    Ref<BitMatrix> sampleGrid(const BitMatrix& image, int dimension, const PerspectiveTransform& transform) {
        return sampleGrid(image, dimension, dimension, transform);
    }
    // The grid corners p1To..p4To map onto the image points p1From..p4From.
    Ref<BitMatrix> sampleGridQuad(const BitMatrix& image, int dimensionX, int dimensionY, float p1ToX, float p1ToY,
                                  float p2ToX, float p2ToY, float p3ToX, float p3ToY, float p4ToX, float p4ToY,
                                  float p1FromX, float p1FromY, float p2FromX, float p2FromY, float p3FromX,
                                  float p3FromY, float p4FromX, float p4FromY);
    // A grid whose odd rows are shifted by half a module (hexagonal module layouts);
    // rows carry no half-module offset.
    Ref<BitMatrix> sampleGridRect(const BitMatrix& image, int width, int height, const PerspectiveTransform& transform);

    // Pulls points one pixel outside the image onto its border; false when a point lies
    // further out or is not finite. points holds x, y pairs.
    virtual bool checkAndNudgePoints(const BitMatrix& image, std::vector<float>& points) const;

protected:
    // Pulls the point at (x, y) onto the border when it lies one pixel outside a width x
    // height image; false, and the point left, when it lies further out.
    static bool nudgeOntoImage(float& x, float& y, int width, int height);

private:
    Ref<BitMatrix> sample(const BitMatrix& image, int width, int height, const PerspectiveTransform& transform,
                          bool shiftOddRows);
};

} // namespace zxing
