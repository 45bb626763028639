/*
 * Two ways to turn a region into bits with a single threshold. Both take a coarse histogram of a
 * few samples, pick two peaks from it and cut at a valley between them. The first then compares
 * each pixel with the cut and gives up when the peaks are close; the second counts dark pixels
 * around each one and reports success whatever the contrast. Neither clips the region to the image
 * before sampling it.
 */
#include "readers/twod/BcGlobalHistogramBinarizer.h"

#include "readers/twod/BcThresholdRow.h"
#include "readers/twod/BitMatrix.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// The lowest bin of the largest score.
template <typename Score>
int bestBin(const std::vector<int>& histogram, Score score) {
    int best = 0;
    // Starting at 0 with a strict comparison means ties keep the lowest bin, and bin 0 is returned
    // when no score is positive.
    int64_t bestScore = 0;
    for (int bin = 0; bin < int(histogram.size()); ++bin) {
        const int64_t value = score(bin);
        if (value > bestScore) {
            best = bin;
            bestScore = value;
        }
    }
    return best;
}

} // namespace

bool BcGlobalHistogramBinarizer::binarize(const KbIImage& image, const KbRectangle<int>& region,
                                          zxing::BitMatrix& out) {
    const int w = region.width;
    const int h = region.height;
    out.resize(w, h);
    out.clear();
    const BcGrayPixels gray(image);
    std::fill(histogram_.begin(), histogram_.end(), 0);
    for (int k = 1; k <= 4; ++k) {
        const int y = k * h / 5;
        // Only the middle three fifths of each row are sampled, and the shift by 3 folds 256
        // levels into 32 bins.
        for (int x = w / 5; x < 4 * w / 5; ++x)
            ++histogram_[size_t(gray(region.x + x, region.y + y) >> 3)];
    }

    const int firstPeak = bestBin(histogram_, [&](int bin) { return int64_t(histogram_[size_t(bin)]); });
    const int64_t maxCount = histogram_[size_t(firstPeak)];
    // Squared distance keeps a neighbour of the first peak from winning: with that peak in bin 25,
    // 80 samples in bin 24 score 80, while 10 samples in bin 5 score 4000.
    const int secondPeak = bestBin(histogram_, [&](int bin) {
        const int64_t distance = bin - firstPeak;
        return int64_t(histogram_[size_t(bin)]) * distance * distance;
    });
    const int low = std::min(firstPeak, secondPeak);
    const int high = std::max(firstPeak, secondPeak);
    // For 32 bins the peaks must be at least 3 bins apart; otherwise the matrix stays cleared.
    if (high - low <= int(histogram_.size()) >> 4)
        return false;

    // The valley: far from the low peak, not too near the high one, and sparse.
    int valley = high - 1;
    int64_t valleyScore = -1;
    for (int x = high - 1; x > low; --x) {
        const int64_t fromLow = x - low;
        // With equally sparse bins between peaks 5 and 25, bin 18 wins with 13 * 13 * 7, about two
        // thirds of the way to the light peak.
        const int64_t score = fromLow * fromLow * (high - x) * (maxCount - histogram_[size_t(x)]);
        if (score > valleyScore) {
            valley = x;
            valleyScore = score;
        }
    }
    // The lower edge of the valley bin: bin 12 gives 96, so greys up to 95 become black.
    const int threshold = valley << 3;
    if (image.isGray() && image.channels() == 1) {
        for (int y = 0; y < h; ++y)
            bcThresholdRow(image.data() + image.pixelOffset(region.x, region.y + y), w, threshold,
                           BcThresholdSide::below, out.words().data() + size_t(y) * size_t(out.getRowSize()));
        return true;
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (gray(region.x + x, region.y + y) < threshold)
                out.set(x, y);
    return true;
}

bool BcBiModalBinarizer::binarize(const KbIImage& image, const KbRectangle<int>& region, zxing::BitMatrix& out) {
    const int w = region.width;
    const int h = region.height;
    out.resize(w, h);
    out.clear();
    const BcGrayPixels gray(image);
    std::fill(histogram_.begin(), histogram_.end(), 0);
    if (w > 1 && h > 1)
        for (int y = 0; y < h / 2; y += 5)
            for (int x = 0; x < w / 2; x += 5)
                ++histogram_[size_t(gray(region.x + w / 4 + x, region.y + h / 4 + y) >> 2)];

    const int a = bestBin(histogram_, [&](int bin) { return int64_t(histogram_[size_t(bin)]); });
    // If all samples share one bin, each score is 0 and b becomes bin 0.
    const int b = bestBin(histogram_, [&](int bin) {
        const int64_t count = histogram_[size_t(bin)];
        return count * count * std::abs(bin - a);
    });
    const int top = std::max(a, b);
    int i = std::min(a, b);
    // Walks down from the darker peak and stops before the first rise: counts 9, 4, 2, 6 stop at
    // the 2. Equal counts are passed over.
    while (i < top && histogram_[size_t(i)] >= histogram_[size_t(i + 1)])
        ++i;
    // Reaching the upper peak means the counts never rose, so the midpoint serves as the valley.
    const int valley = i == top ? (a + b) / 2 : i;
    const int threshold = valley << 2;

    // Counts of darker pixels: along rows first (7 columns, clamped into the image),
    // then over 7 such rows.
    const int imageWidth = image.width();
    const int imageHeight = image.height();
    const int firstRow = std::max(region.y - 3, 0);
    // Three rows beyond the region on each side, as far as the image has them, cover every row the
    // column pass looks up.
    const int lastRow = std::min(region.y + h + 2, imageHeight - 1);
    std::vector<int> rowCounts(size_t(std::max(lastRow - firstRow + 1, 0)) * size_t(std::max(w, 0)), 0);
    for (int y = firstRow; y <= lastRow; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            for (int dx = -3; dx <= 3; ++dx)
                count += gray(std::clamp(region.x + x + dx, 0, imageWidth - 1), y) < threshold ? 1 : 0;
            rowCounts[size_t(y - firstRow) * size_t(w) + size_t(x)] = count;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int count = 0;
            for (int dy = -3; dy <= 3; ++dy) {
                // Clamping repeats border pixels: in an image corner, the corner pixel alone
                // counts 4 * 4 = 16 times.
                const int row = std::clamp(region.y + y + dy, 0, imageHeight - 1);
                count += rowCounts[size_t(row - firstRow) * size_t(w) + size_t(x)];
            }
            if (count >= 5)
                out.set(x, y);
        }
    return true;
}
