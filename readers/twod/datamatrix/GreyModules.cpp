#include "readers/twod/datamatrix/GreyModules.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zxing::datamatrix {
namespace {

// The modules around each one that set its threshold: the nine nearest follow the grey as the
// merging of small modules lowers or raises it from place to place.
constexpr int thresholdReach = 1;
// Where the modules around one span less than this share of the symbol's range, they are all of
// one colour and the symbol's middle grey decides.
constexpr float leastLocalContrast = 0.35f;

} // namespace

bool sampleGreyModules(const DataMatrixCandidate& candidate, const BcGrayView& view, int margin, BitMatrix& output) {
    if (view.image == nullptr || view.image->width() < 1 || view.image->height() < 1)
        return false;
    const int columns = output.getWidth();
    const int rows = output.getHeight();
    std::vector<float> grey(size_t(columns) * size_t(rows), -1.0f);
    for (const SamplingBlock& block : candidate.blocks) {
        if (block.transform.empty())
            continue;
        for (size_t j = 0; j < block.xCentres.size(); ++j)
            for (size_t k = 0; k < block.yCentres.size(); ++k) {
                const int x = block.firstColumn + int(j);
                const int y = block.bottomRow - int(k);
                if (x < 0 || y < 0 || x >= columns || y >= rows)
                    continue;
                const KbVector2<float> centre = block.transform->transform({block.xCentres[j], block.yCentres[k]});
                if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
                    continue;
                const KbVector2<float> margins{float(margin), float(margin)};
                grey[size_t(y) * size_t(columns) + size_t(x)] = bcGrayAt(*view.image, view.pictureOf(centre - margins));
            }
    }
    float low = 255;
    float high = 0;
    for (const float value : grey)
        if (value >= 0) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    if (!(high > low))
        return false;
    const float middle = (low + high) / 2;
    const bool finderIsDark = !candidate.inverted;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const float value = grey[size_t(y) * size_t(columns) + size_t(x)];
            if (value < 0)
                continue;
            float near = 255;
            float far = 0;
            float sum = 0;
            int count = 0;
            for (int v = std::max(y - thresholdReach, 0); v <= std::min(y + thresholdReach, rows - 1); ++v)
                for (int u = std::max(x - thresholdReach, 0); u <= std::min(x + thresholdReach, columns - 1); ++u) {
                    const float around = grey[size_t(v) * size_t(columns) + size_t(u)];
                    if (around < 0)
                        continue;
                    near = std::min(near, around);
                    sum += around;
                    ++count;
                    far = std::max(far, around);
                }
            // Halfway between the extremes' middle and the mean: where most modules around are
            // dark, a light one among them reaches less far above them.
            const float local = (sum / float(count) + (near + far) / 2) / 2;
            const float threshold = far - near >= leastLocalContrast * (high - low) ? local : middle;
            const bool finderColour = (value < threshold) == finderIsDark;
            if (finderColour != output.get(x, y))
                output.flip(x, y);
        }
    return true;
}

} // namespace zxing::datamatrix
