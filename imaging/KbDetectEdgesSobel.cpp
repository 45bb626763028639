/*
 * Marks edges in a gray image in two passes over the output. The first pass writes each pixel's
 * Sobel magnitude into the output and adds up the squares. The limit is then fixed, and the second
 * pass replaces each magnitude in place by 255 or 0, so the output serves as the working buffer
 * between the passes.
 */
#include "imaging/KbDetectEdgesSobel.h"

#include "base/KbGrayPixels.h"

#include <algorithm>
#include <cmath>

bool KbDetectEdgesSobel::run() {
    if (!hasValidInput() || !kbIsPlainGray(*output_))
        return false;
    const int width = input_->width();
    const int height = input_->height();
    if (width == 0 || height == 0)
        return true;
    const KbGrayPixels in(*input_);
    const auto at = [&](int x, int y) {
        return static_cast<float>(in(std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)));
    };
    const auto out = [&](int x, int y) -> unsigned char& {
        return kbGrayRow(*output_, std::clamp(y, 0, height - 1))[std::clamp(x, 0, width - 1)];
    };

    double squaredSum = 0.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The weights on each side add up to 4, so a step from 0 to 255 gives 1020 / 8 =
            // 127.5.
            const float sx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                              2 * at(x - 1, y) - at(x - 1, y + 1)) / 8;
            const float sy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) -
                              2 * at(x, y - 1) - at(x + 1, y - 1)) / 8;
            const float squared = sx * sx + sy * sy;
            squaredSum += squared;
            out(x, y) = static_cast<unsigned char>(std::clamp(static_cast<int>(std::sqrt(squared)), 0, 255));
        }
    const float mean = static_cast<float>(squaredSum / (static_cast<double>(width) * height));
    // A mean square of 100 with scale 4 gives a limit of sqrt(400) = 20.
    const float limit = threshold >= 0.0f ? threshold : std::sqrt(mean * scale);

    // Thinning reads the left and upper neighbours already rewritten to 0 or 255.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The stored magnitude was truncated to a whole number: 20.9 is read back as 20 and
            // does not pass a limit of 20.
            const float d = out(x, y);
            bool edge = d > limit;
            if (edge && thin) {
                // On the border a clamped neighbour is the pixel itself, so that axis counts as
                // matched and a corner never survives thinning.
                const bool alongRow = out(x - 1, y) >= d || out(x + 1, y) >= d;
                const bool alongColumn = out(x, y + 1) >= d || out(x, y - 1) >= d;
                edge = !(alongRow && alongColumn);
            }
            out(x, y) = edge ? 255 : 0;
        }
    return true;
}
