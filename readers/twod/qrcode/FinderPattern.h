#pragma once

#include "readers/twod/ResultPoint.h"

#include <vector>

namespace zxing::qrcode {

// A finder-pattern centre found by the row scan, with the module size measured there and how many
// scan hits have been merged into it.
class FinderPattern : public ResultPoint {
public:
    FinderPattern(float x, float y, float estimatedModuleSize, int count = 1)
        : ResultPoint(x, y), estimatedModuleSize_(estimatedModuleSize), count_(count) {}

    int getCount() const { return count_; }
    float getEstimatedModuleSize() const { return estimatedModuleSize_; }
    void incrementCount() { ++count_; }

    // Whether a centre measured at row i, column j with the given module size is this pattern.
    bool aboutEquals(float moduleSize, float i, float j) const;
    // A new pattern averaging this one (weighted by its count) with one more measurement.
    Ref<FinderPattern> combineEstimate(float i, float j, float newModuleSize) const;

private:
    float estimatedModuleSize_;
    int count_;
};

// The three finder patterns of one QR symbol.
class FinderPatternInfo : public Counted {
public:
    // patterns must hold exactly three entries: bottom-left, top-left, top-right.
    explicit FinderPatternInfo(const std::vector<Ref<FinderPattern>>& patterns);

    Ref<FinderPattern> getBottomLeft() const { return bottomLeft_; }
    Ref<FinderPattern> getTopLeft() const { return topLeft_; }
    Ref<FinderPattern> getTopRight() const { return topRight_; }

private:
    Ref<FinderPattern> bottomLeft_;
    Ref<FinderPattern> topLeft_;
    Ref<FinderPattern> topRight_;
};

} // namespace zxing::qrcode
