/*
 * Decides light or dark for each module of a grid from the greys at the module centres. A first
 * pass finds the range of the known greys, which gives the fallback threshold and the scale for
 * judging local contrast; a second compares each known module with its own neighbourhood.
 */
#include "readers/twod/BcModuleShades.h"

#include <algorithm>

std::vector<BcModuleShade> bcShadeModules(const std::vector<float>& grey, int columns, int rows,
                                          float leastLocalContrast) {
    float low = 255;
    float high = 0;
    for (const float value : grey)
        if (value >= 0) {
            low = std::min(low, value);
            high = std::max(high, value);
        }
    // With no known grey, low stays 255 and high 0, so this case ends here too. The size check
    // keeps the indexing below in bounds.
    if (!(high > low) || columns <= 0 || rows <= 0 || grey.size() != size_t(columns) * size_t(rows))
        return {};
    const float middle = (low + high) / 2;
    std::vector<BcModuleShade> shades(grey.size(), BcModuleShade::unknown);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            const float value = grey[size_t(y) * size_t(columns) + size_t(x)];
            if (value < 0)
                continue;
            float darkest = 255;
            float lightest = 0;
            float sum = 0;
            // The module itself is known and counted, so the mean has no zero divisor, even at the
            // border where the window shrinks.
            int count = 0;
            for (int v = std::max(y - 1, 0); v <= std::min(y + 1, rows - 1); ++v)
                for (int u = std::max(x - 1, 0); u <= std::min(x + 1, columns - 1); ++u) {
                    const float around = grey[size_t(v) * size_t(columns) + size_t(u)];
                    if (around < 0)
                        continue;
                    darkest = std::min(darkest, around);
                    lightest = std::max(lightest, around);
                    sum += around;
                    ++count;
                }
            // Halfway between the extremes' middle and the mean: where most modules around are
            // dark, a light one among them rises less far above them.
            const float local = (sum / float(count) + (darkest + lightest) / 2) / 2;
            // One module at 80 among eight at 40 has mean 44.4 and middle 60, so local is 52.2 and
            // it reads light. A grey equal to the threshold is light.
            const float threshold = lightest - darkest >= leastLocalContrast * (high - low) ? local : middle;
            shades[size_t(y) * size_t(columns) + size_t(x)] = value < threshold ? BcModuleShade::dark
                                                                                : BcModuleShade::light;
        }
    return shades;
}
