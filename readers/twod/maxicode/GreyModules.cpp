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
// The patch the blur is taken out of: two rings of points out to this many modules, wide enough
// to average a sensor's noise over most of the hexagon.
constexpr float unblurPatchRadius = 0.3f;
constexpr int unblurPatchRings = 2;

// A patch's points about a module centre in grid units (rows lie sqrt(3)/2 modules apart): the
// centre, then rings of six, twelve .. points evenly out to radius.
std::vector<KbVector2<float>> patchOffsets(float radius, int rings) {
    std::vector<KbVector2<float>> patch = {{0, 0}};
    if (radius > 0)
        for (int ring = 1; ring <= rings; ++ring)
            for (int k = 0; k < 6 * ring; ++k) {
                const float angle = float(k) * 1.0471976f / float(ring);
                const float r = radius * float(ring) / float(rings);
                patch.push_back({r * std::cos(angle), r * std::sin(angle) * 1.1547005f});
            }
    return patch;
}

// Each module's mean grey over the patch, row by row; empty where a point leaves the picture.
std::vector<float> moduleGreys(const BcGrayView& view, const PerspectiveTransform& grid,
                               const std::vector<KbVector2<float>>& patch) {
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
    return grey;
}

// Each module's grey moved away from the mean of its six neighbours by as much as it differs
// from it: the lens spreads a module's ink over its neighbours, and at two pixels a module that
// pulls a light module among dark ones, or a dark one among light ones, close to the threshold.
std::vector<float> lessNeighbourBlur(const std::vector<float>& grey) {
    std::vector<float> sharper(grey.size());
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            // Odd rows lie half a module right: the neighbours above and below start a column on.
            const int firstAcross = column - 1 + row % 2;
            const int neighbours[6][2] = {{row, column - 1},          {row, column + 1},
                                          {row - 1, firstAcross},     {row - 1, firstAcross + 1},
                                          {row + 1, firstAcross},     {row + 1, firstAcross + 1}};
            float sum = 0;
            int count = 0;
            for (const auto& [r, c] : neighbours)
                if (r >= 0 && r < symbolRows && c >= 0 && c < symbolColumns) {
                    sum += grey[size_t(r) * symbolColumns + size_t(c)];
                    ++count;
                }
            const float own = grey[size_t(row) * symbolColumns + size_t(column)];
            // Kept at 0 or above: a negative grey stands for one not read.
            sharper[size_t(row) * symbolColumns + size_t(column)] = std::max(0.0f, 2 * own - sum / float(count));
        }
    return sharper;
}

Ref<BitMatrix> shadedModules(const std::vector<float>& grey) {
    if (grey.empty())
        return {};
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

} // namespace

Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& grid, float patchRadius) {
    if (view.image == nullptr)
        return {};
    return shadedModules(moduleGreys(view, grid, patchOffsets(patchRadius, 1)));
}

Ref<BitMatrix> sampleGreyModulesUnblurred(const BcGrayView& view, const PerspectiveTransform& grid) {
    if (view.image == nullptr)
        return {};
    const std::vector<float> grey = moduleGreys(view, grid, patchOffsets(unblurPatchRadius, unblurPatchRings));
    return grey.empty() ? Ref<BitMatrix>() : shadedModules(lessNeighbourBlur(grey));
}

} // namespace zxing::maxicode
