#include "readers/twod/aztec/AztecGreyModules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zxing::aztec {
namespace {

// The modules on each side of one that set its threshold.
constexpr int thresholdReach = 1;
// Modules around one spanning less than this share of the symbol's grey range are all of one
// colour: the symbol's middle grey decides.
constexpr float leastLocalContrast = 0.3f;

}  // namespace

Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& transform, int dimension) {
    if (view.image == nullptr || dimension <= 0)
        return {};
    const size_t side = size_t(dimension);
    std::vector<float> grey(side * side);
    std::vector<float> points(2 * side);
    for (int y = 0; y < dimension; ++y) {
        for (int x = 0; x < dimension; ++x) {
            points[2 * size_t(x)] = float(x) + 0.5f;
            points[2 * size_t(x) + 1] = float(y) + 0.5f;
        }
        transform.transformPoints(points);
        for (size_t x = 0; x < side; ++x) {
            // Matrix pixel (i, j) covers [i, i + 1) x [j, j + 1) in the view's matrix points.
            const KbVector2<float> centre{points[2 * x] + 0.5f, points[2 * x + 1] + 0.5f};
            if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
                return {};
            const float value = bcGrayAt(*view.image, view.pictureOf(centre));
            if (value < 0)
                return {};
            grey[size_t(y) * side + x] = value;
        }
    }
    const auto [lowest, highest] = std::minmax_element(grey.begin(), grey.end());
    const float range = *highest - *lowest;
    const float middle = (*lowest + *highest) / 2;
    Ref<BitMatrix> bits(new BitMatrix(dimension, dimension));
    for (int y = 0; y < dimension; ++y)
        for (int x = 0; x < dimension; ++x) {
            float low = 255;
            float high = 0;
            float sum = 0;
            int count = 0;
            for (int v = std::max(y - thresholdReach, 0); v <= std::min(y + thresholdReach, dimension - 1); ++v)
                for (int u = std::max(x - thresholdReach, 0); u <= std::min(x + thresholdReach, dimension - 1); ++u) {
                    const float around = grey[size_t(v) * side + size_t(u)];
                    low = std::min(low, around);
                    high = std::max(high, around);
                    sum += around;
                    ++count;
                }
            // Between the extremes' middle and the mean: where most modules around are dark, a
            // light one among them rises less far above them.
            const float local = (sum / float(count) + (low + high) / 2) / 2;
            const float threshold = high - low >= leastLocalContrast * range ? local : middle;
            if (grey[size_t(y) * side + size_t(x)] < threshold)
                bits->set(x, y);
        }
    return bits;
}

}  // namespace zxing::aztec
