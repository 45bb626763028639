#include "readers/twod/aztec/AztecGreyModules.h"

#include "readers/twod/BcModuleShades.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zxing::aztec {
namespace {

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
    const std::vector<BcModuleShade> shades = bcShadeModules(grey, dimension, dimension, leastLocalContrast);
    if (shades.empty())
        return {};
    Ref<BitMatrix> bits(new BitMatrix(dimension, dimension));
    for (int y = 0; y < dimension; ++y)
        for (int x = 0; x < dimension; ++x)
            if (shades[size_t(y) * side + size_t(x)] == BcModuleShade::dark)
                bits->set(x, y);
    return bits;
}

}  // namespace zxing::aztec
