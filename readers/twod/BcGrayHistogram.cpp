/*
 * Counts grey levels over a rectangle or an ellipse and turns such counts into one cut that splits
 * a whole image into set and unset bits. The bins and their total are filled together, and the
 * threshold step relies on both, so a histogram has to be collected before it is used.
 */
#include "readers/twod/BcGrayHistogram.h"

#include "base/KbPixelMath.h"
#include "readers/twod/BcIImageBinarizer.h"

#include <algorithm>
#include <cmath>

void regionHistogram(const KbIImage& image, const KbRectangle<int>& region, BcGrayHistogram& out, bool elliptic) {
    out.bins.assign(256, 0);
    out.total = 0;
    const int x0 = std::clamp(region.x, 0, image.width());
    const int y0 = std::clamp(region.y, 0, image.height());
    // Clipped at the image's far edges too, so no region reads outside it.
    const int width = std::min(std::clamp(region.width, 0, image.width()), image.width() - x0);
    const int height = std::min(std::clamp(region.height, 0, image.height()), image.height() - y0);
    const BcGrayPixels gray(image);
    const float halfWidth = float(region.width) * 0.5f;
    const float halfHeight = float(region.height) * 0.5f;
    for (int y = y0; y < y0 + height; ++y)
        for (int x = x0; x < x0 + width; ++x) {
            if (elliptic) {
                // Offsets are taken from the unclipped region's centre, so an ellipse that runs
                // over the image edge keeps its shape. With a width of 10, column 0 gives u = -1
                // and column 9 gives 0.8.
                const float u = float(x - region.x - kbTruncateToInt(halfWidth)) / halfWidth;
                const float v = float(y - region.y - kbTruncateToInt(halfHeight)) / halfHeight;
                if (!(std::sqrt(u * u + v * v) <= 1.0f))
                    continue;
            }
            ++out.bins[gray(x, y)];
            ++out.total;
        }
}

void regionHistogramCentered(BcGrayHistogram& out, const KbIImage& image, int halfSize) {
    regionHistogram(image, {image.width() / 2 - halfSize, image.height() / 2 - halfSize, 2 * halfSize, 2 * halfSize},
                    out, true);
}

void histogramPercentileThreshold(const BcGrayHistogram& histogram, const KbIImage& image, bool invert,
                                  KbBitMatrix& out, float fraction) {
    // The count to reach from the dark end: for 1000 pixels and a fraction of 0.2 it is 200, or
    // 800 with invert, which leaves about the lightest 200 above the cut.
    const int target = kbRoundToInt(invert ? (1.0f - fraction) * float(histogram.total) : fraction * float(histogram.total));
    int threshold = -1;
    int cumulative = 0;
    for (int level = 0; level < int(histogram.bins.size()) && level < 256; ++level) {
        cumulative += histogram.bins[size_t(level)];
        if (cumulative >= target) {
            threshold = level;
            break;
        }
    }
    const BcGrayPixels gray(image);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int value = gray(x, y);
            // Both comparisons are strict, so a pixel exactly at the threshold level is unset
            // either way.
            if (invert ? threshold < value : value < threshold)
                out.set(x, y);
            else
                out.unset(x, y);
        }
}
