#pragma once

#include "readers/twod/BitMatrix.h"
#include "readers/twod/DetectorResult.h"

namespace zxing::datamatrix {

// Finds a symbol without looking for its L finder first: the white-bordered region
// in the middle of the image, grown to the symbol's outline by border tracing, fitted
// with a quadrilateral whose size and L position a scoring of every symbol size
// decides, then sampled through a perspective transform.
class Detector : public Counted {
public:
    explicit Detector(const BitMatrix& image) : image_(image) {}

    // Null when nothing is found; with mirrored the grid is read as a mirror image.
    Ref<DetectorResult> detect(bool mirrored);

    static Ref<BitMatrix> sampleGrid(const BitMatrix& image, int dimensionX, int dimensionY,
                                     const KbVector2<float> (&imagePoints)[4]);

private:
    const BitMatrix& image_;
};

} // namespace zxing::datamatrix
