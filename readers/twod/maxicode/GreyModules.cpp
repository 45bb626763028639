#include "readers/twod/maxicode/GreyModules.h"

#include "readers/twod/maxicode/BitMatrixParser.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zxing::maxicode {
namespace {

// The rows above and below and the modules to either side that set a module's threshold.
constexpr int thresholdReach = 1;
// Where the modules around one span less than this share of the symbol's range, they are all
// of one colour and the symbol's middle grey decides.
constexpr float leastLocalContrast = 0.35f;

} // namespace

Ref<BitMatrix> sampleGreyModules(const BcGrayView& view, const PerspectiveTransform& grid) {
    if (view.image == nullptr)
        return {};
    std::vector<float> grey(size_t(symbolColumns) * size_t(symbolRows));
    float low = 255, high = 0;
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            // A matrix point names the pixel it rounds to: its centre lies half a pixel on.
            const KbVector2<float> centre =
                grid.transform({float(column) + 0.5f * float(row % 2), float(row)}) + KbVector2<float>{0.5f, 0.5f};
            const float value = bcGrayAt(*view.image, view.pictureOf(centre));
            if (!(value >= 0))
                return {};
            grey[size_t(row) * symbolColumns + size_t(column)] = value;
            low = std::min(low, value);
            high = std::max(high, value);
        }
    if (!(high > low))
        return {};
    const float middle = (low + high) / 2;
    Ref<BitMatrix> bits(new BitMatrix(symbolColumns, symbolRows));
    for (int row = 0; row < symbolRows; ++row)
        for (int column = 0; column < symbolColumns; ++column) {
            float darkest = 255, lightest = 0, sum = 0;
            int count = 0;
            for (int v = std::max(row - thresholdReach, 0); v <= std::min(row + thresholdReach, symbolRows - 1); ++v)
                for (int u = std::max(column - thresholdReach, 0);
                     u <= std::min(column + thresholdReach, symbolColumns - 1); ++u) {
                    const float around = grey[size_t(v) * symbolColumns + size_t(u)];
                    darkest = std::min(darkest, around);
                    lightest = std::max(lightest, around);
                    sum += around;
                    ++count;
                }
            const float local = (sum / float(count) + (darkest + lightest) / 2) / 2;
            const float threshold = lightest - darkest >= leastLocalContrast * (high - low) ? local : middle;
            if (grey[size_t(row) * symbolColumns + size_t(column)] < threshold)
                bits->set(column, row);
        }
    return bits;
}

} // namespace zxing::maxicode
