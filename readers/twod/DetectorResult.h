#pragma once

#include "readers/twod/Array.h"
#include "readers/twod/BitMatrix.h"
#include "readers/twod/ResultPoint.h"

namespace zxing {

// A sampled module grid and the image points it was found at.
class DetectorResult : public Counted {
public:
    DetectorResult(Ref<BitMatrix> bits, ArrayRef<Ref<ResultPoint>> points, int pointsValid = 1)
        : bits_(std::move(bits)), points_(std::move(points)), pointsValid_(pointsValid) {}

    Ref<BitMatrix> getBits() const { return bits_; }
    ArrayRef<Ref<ResultPoint>> getPoints() const { return points_; }
    // The points when they are valid, an empty array otherwise.
    ArrayRef<Ref<ResultPoint>> getValidPoints() const {
        return pointsValid_ != 0 ? points_ : ArrayRef<Ref<ResultPoint>>(new Array<Ref<ResultPoint>>());
    }

private:
    Ref<BitMatrix> bits_;
    ArrayRef<Ref<ResultPoint>> points_;
    int pointsValid_;
};

} // namespace zxing
