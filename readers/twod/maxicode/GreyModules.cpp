#include "readers/twod/maxicode/GreyModules.h"

#include "readers/twod/BcModuleShades.h"
#include "readers/twod/maxicode/BitMatrixParser.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zxing::maxicode {
namespace {

// Where the modules around one span less than this share of the symbol's range, they are all
// of one colour and the symbol's middle grey decides.
constexpr float leastLocalContrast = 0.35f;

} // namespace

Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& grid) {
    if (view.image == nullptr)
        return {};
    std::vector<float> grey(size_t(symbolColumns) * size_t(symbolRows));
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            // A matrix point names the pixel it rounds to: its centre lies half a pixel on.
            const KbVector2<float> centre =
                grid.transform({float(column) + 0.5f * float(row % 2), float(row)}) + KbVector2<float>{0.5f, 0.5f};
            const float value = bcGrayAt(*view.image, view.pictureOf(centre));
            if (!(value >= 0))
                return {};
            grey[size_t(row) * symbolColumns + size_t(column)] = value;
        }
    const std::vector<BcModuleShade> shades = bcShadeModules(grey, symbolColumns, symbolRows, leastLocalContrast);
    if (shades.empty())
        return {};
    Ref<BitMatrix> bits(new BitMatrix(symbolColumns, symbolRows));
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column)
            if (shades[size_t(row) * symbolColumns + size_t(column)] == BcModuleShade::dark)
                bits->set(column, row);
    return bits;
}

} // namespace zxing::maxicode
