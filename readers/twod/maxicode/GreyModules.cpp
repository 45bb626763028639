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

Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& grid, float patchRadius) {
    if (view.image == nullptr)
        return {};
    // The patch's points about a module centre, in grid units: rows lie sqrt(3)/2 modules apart.
    std::vector<KbVector2<float>> patch = {{0, 0}};
    if (patchRadius > 0)
        for (int k = 0; k < 6; ++k) {
            const float angle = float(k) * 1.0471976f;
            patch.push_back({patchRadius * std::cos(angle), patchRadius * std::sin(angle) * 1.1547005f});
        }
    std::vector<float> grey(size_t(symbolColumns) * size_t(symbolRows));
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            const KbVector2<float> module{float(column) + 0.5f * float(row % 2), float(row)};
            float sum = 0;
            for (const KbVector2<float> offset : patch) {
                // A matrix point names the pixel it rounds to: its centre lies half a pixel on.
                const KbVector2<float> point = grid.transform(module + offset) + KbVector2<float>{0.5f, 0.5f};
                const float value = bcGrayAt(*view.image, view.pictureOf(point));
                if (!(value >= 0))
                    return {};
                sum += value;
            }
            grey[size_t(row) * symbolColumns + size_t(column)] = sum / float(patch.size());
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
