#include "readers/twod/BcEnlargedRegionBinarizer.h"

#include "readers/twod/BitMatrix.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Region pixels a side of a threshold block.
constexpr int blockSize = 8;
// Blocks on each side whose darkest and lightest grey set a block's threshold: five by five
// blocks span a small symbol's finder pattern and its surround.
constexpr int reach = 2;
// Less between darkest and lightest is ground without a code.
constexpr int minimumContrast = 24;
// Region pixels on each side of the window whose mean a fine-detail threshold leans to:
// five by five pixels span a few modules of a pixel and a half.
constexpr int windowReach = 2;

} // namespace

// Row y of the region as grey values, read in place where the image is plain grey.
const uint8_t* BcEnlargedRegionBinarizer::regionRow(const KbIImage& image, const KbRectangle<int>& region, int y,
                                                   std::vector<uint8_t>& copy) {
    if (image.isGray() && image.channels() == 1)
        return image.data() + image.pixelOffset(region.x, region.y + y);
    const BcGrayPixels gray(image);
    copy.resize(size_t(region.width));
    for (int x = 0; x < region.width; ++x)
        copy[size_t(x)] = gray(region.x + x, region.y + y);
    return copy.data();
}

void BcEnlargedRegionBinarizer::computeThresholds(const KbIImage& image, const KbRectangle<int>& region) {
    blockColumns_ = (region.width + blockSize - 1) / blockSize;
    const int blockRows = (region.height + blockSize - 1) / blockSize;
    blocks_.assign(size_t(blockColumns_) * size_t(blockRows), Extremes{});
    for (int y = 0; y < region.height; ++y) {
        const uint8_t* row = regionRow(image, region, y, rowCopy_);
        Extremes* blockRow = &blocks_[size_t(y / blockSize) * size_t(blockColumns_)];
        int x = 0;
#if defined(__SSE2__)
        // Two blocks at a time: the extremes of each half of sixteen pixels end in its first byte.
        static_assert(blockSize == 8);
        for (; x + 16 <= region.width; x += 16) {
            __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i high = low;
            low = _mm_min_epu8(low, _mm_srli_epi64(low, 8));
            high = _mm_max_epu8(high, _mm_srli_epi64(high, 8));
            low = _mm_min_epu8(low, _mm_srli_epi64(low, 16));
            high = _mm_max_epu8(high, _mm_srli_epi64(high, 16));
            low = _mm_min_epu8(low, _mm_srli_epi64(low, 32));
            high = _mm_max_epu8(high, _mm_srli_epi64(high, 32));
            const int lows = _mm_extract_epi16(low, 0) & 0xFF;
            const int highs = _mm_extract_epi16(high, 0) & 0xFF;
            const int secondLows = _mm_extract_epi16(low, 4) & 0xFF;
            const int secondHighs = _mm_extract_epi16(high, 4) & 0xFF;
            Extremes& first = blockRow[x / blockSize];
            Extremes& second = blockRow[x / blockSize + 1];
            first.low = std::min(first.low, lows);
            first.high = std::max(first.high, highs);
            second.low = std::min(second.low, secondLows);
            second.high = std::max(second.high, secondHighs);
        }
#endif
        for (; x < region.width; ++x) {
            Extremes& block = blockRow[x / blockSize];
            block.low = std::min<int>(block.low, row[x]);
            block.high = std::max<int>(block.high, row[x]);
        }
    }
    thresholds_.assign(blocks_.size(), -1);
    ranges_.assign(blocks_.size(), 0);
    for (int row = 0; row < blockRows; ++row)
        for (int column = 0; column < blockColumns_; ++column) {
            Extremes around;
            for (int r = std::max(row - reach, 0); r <= std::min(row + reach, blockRows - 1); ++r)
                for (int c = std::max(column - reach, 0); c <= std::min(column + reach, blockColumns_ - 1); ++c) {
                    const Extremes& block = blocks_[size_t(r) * size_t(blockColumns_) + size_t(c)];
                    around.low = std::min(around.low, block.low);
                    around.high = std::max(around.high, block.high);
                }
            const size_t index = size_t(row) * size_t(blockColumns_) + size_t(column);
            ranges_[index] = around.high - around.low;
            if (around.high - around.low >= minimumContrast)
                thresholds_[index] = (around.low + around.high) / 2;
        }
}

void BcEnlargedRegionBinarizer::computeFineThresholds(const KbIImage& image, const KbRectangle<int>& region) {
    const size_t width = size_t(region.width);
    // Sums and extremes over each row's windows first, then down the columns.
    windowSums_.assign(width * size_t(region.height), 0);
    windowExtremes_.assign(width * size_t(region.height), Extremes{});
    for (int y = 0; y < region.height; ++y) {
        const uint8_t* row = regionRow(image, region, y, rowCopy_);
        for (int x = 0; x < region.width; ++x) {
            int& sum = windowSums_[size_t(y) * width + size_t(x)];
            Extremes& extremes = windowExtremes_[size_t(y) * width + size_t(x)];
            for (int k = std::max(x - windowReach, 0); k <= std::min(x + windowReach, region.width - 1); ++k) {
                sum += row[k];
                extremes.low = std::min<int>(extremes.low, row[k]);
                extremes.high = std::max<int>(extremes.high, row[k]);
            }
        }
    }
    fineThresholds_.assign(width * size_t(region.height), -1);
    for (int y = 0; y < region.height; ++y) {
        const int top = std::max(y - windowReach, 0);
        const int bottom = std::min(y + windowReach, region.height - 1);
        for (int x = 0; x < region.width; ++x) {
            const size_t block = size_t(y / blockSize) * size_t(blockColumns_) + size_t(x / blockSize);
            const int threshold = thresholds_[block];
            if (threshold < 0)
                continue;
            int sum = 0;
            Extremes window;
            for (int r = top; r <= bottom; ++r) {
                sum += windowSums_[size_t(r) * width + size_t(x)];
                window.low = std::min(window.low, windowExtremes_[size_t(r) * width + size_t(x)].low);
                window.high = std::max(window.high, windowExtremes_[size_t(r) * width + size_t(x)].high);
            }
            const int count = (bottom - top + 1) * (std::min(x + windowReach, region.width - 1) -
                                                    std::max(x - windowReach, 0) + 1);
            // A window with less than half the block's range is plain ground or one module's
            // inside, where the mean would follow the noise.
            int16_t fine = int16_t(16 * threshold);
            if (2 * (window.high - window.low) >= ranges_[block])
                fine = int16_t((16 * sum / count + 16 * threshold) / 2);
            fineThresholds_[size_t(y) * width + size_t(x)] = fine;
        }
    }
}

bool BcEnlargedRegionBinarizer::binarize(const KbIImage& image, const KbRectangle<int>& region,
                                         zxing::BitMatrix& out) {
    return binarizeWith(image, region, out, false);
}

bool BcEnlargedRegionBinarizer::binarizeFineDetail(const KbIImage& image, const KbRectangle<int>& region,
                                                   zxing::BitMatrix& out) {
    return binarizeWith(image, region, out, true);
}

bool BcEnlargedRegionBinarizer::binarizeWith(const KbIImage& image, const KbRectangle<int>& region,
                                             zxing::BitMatrix& out, bool fineDetail) {
    const int w = std::max(region.width, 0) * scale;
    const int h = std::max(region.height, 0) * scale;
    out.resize(w, h);
    out.clear();
    if (region.width < 2 || region.height < 2)
        return false;
    computeThresholds(image, region);
    if (std::all_of(thresholds_.begin(), thresholds_.end(), [](int threshold) { return threshold < 0; }))
        return false;
    if (fineDetail)
        computeFineThresholds(image, region);

    // Pixel centres stay centres: enlarged pixel k samples the region at k / 2 - 1 / 4, so
    // enlarged pixels 2c + 1 and 2c + 2 lie between region pixels c and c + 1, a quarter and
    // three quarters of the way; the first and the last enlarged pixel are region pixels.
    mixedRow_.resize(size_t(region.width));
    enlargedThresholds_.resize(size_t(w));
    for (int y = 0; y < h; ++y) {
        // The region's rows mixed as the enlarged row needs them, in quarters of a grey level.
        const int top = std::clamp(y % 2 == 0 ? y / 2 - 1 : y / 2, 0, region.height - 2);
        const int below = y % 2 == 0 ? (y / 2 - 1 < 0 ? 0 : 3) : (y / 2 > region.height - 2 ? 4 : 1);
        const uint8_t* upper = regionRow(image, region, top, rowCopy_);
        for (int x = 0; x < region.width; ++x)
            mixedRow_[size_t(x)] = int16_t((4 - below) * upper[x]);
        const uint8_t* lower = regionRow(image, region, top + 1, rowCopy_);
        for (int x = 0; x < region.width; ++x)
            mixedRow_[size_t(x)] = int16_t(mixedRow_[size_t(x)] + below * lower[x]);
        // In sixteenths of a grey level; -1 leaves a block without contrast white.
        if (fineDetail) {
            // Enlarged pixel k lies nearest to region pixel k / 2.
            if (y % scale == 0) {
                const int16_t* rowThresholds = &fineThresholds_[size_t(y / scale) * size_t(region.width)];
                for (int x = 0; x < w; ++x)
                    enlargedThresholds_[size_t(x)] = rowThresholds[x / scale];
            }
        } else if (y % (scale * blockSize) == 0) {
            const int* rowThresholds = &thresholds_[size_t(y / scale / blockSize) * size_t(blockColumns_)];
            for (int x = 0; x < w; ++x) {
                const int threshold = rowThresholds[x / scale / blockSize];
                enlargedThresholds_[size_t(x)] = int16_t(threshold < 0 ? -1 : 16 * threshold);
            }
        }
        uint32_t* words = out.words().data() + size_t(y) * size_t(out.getRowSize());
        auto put = [&](int x, int value) {
            if (value <= enlargedThresholds_[size_t(x)])
                words[x >> zxing::BitMatrix::wordShift] |= 1u << (x & zxing::BitMatrix::bitMask);
        };
        const int16_t* mixed = mixedRow_.data();
        put(0, 4 * mixed[0]);
        int c = 0;
#if defined(__SSE2__)
        // Eight region columns at a time give the sixteen enlarged pixels 2c + 1 .. 2c + 16.
        const int16_t* limits = enlargedThresholds_.data();
        for (; c + 8 < region.width; c += 8) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + c));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mixed + c + 1));
            const __m128i nearA = _mm_add_epi16(_mm_add_epi16(a, a), _mm_add_epi16(a, b));
            const __m128i nearB = _mm_add_epi16(_mm_add_epi16(b, b), _mm_add_epi16(a, b));
            // The thresholds of the enlarged pixels, odd ones first, then even ones.
            const __m128i pairs0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(limits + 2 * c + 1));
            const __m128i pairs1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(limits + 2 * c + 9));
            const __m128i lowHalves = _mm_srai_epi32(_mm_slli_epi32(pairs0, 16), 16);
            const __m128i highHalves = _mm_srai_epi32(_mm_slli_epi32(pairs1, 16), 16);
            const __m128i limitA = _mm_packs_epi32(lowHalves, highHalves);
            const __m128i limitB = _mm_packs_epi32(_mm_srai_epi32(pairs0, 16), _mm_srai_epi32(pairs1, 16));
            const __m128i lighter = _mm_packs_epi16(_mm_cmpgt_epi16(nearA, limitA), _mm_cmpgt_epi16(nearB, limitB));
            const uint32_t white = uint32_t(_mm_movemask_epi8(_mm_unpacklo_epi8(lighter, _mm_srli_si128(lighter, 8))));
            const uint64_t dark = uint64_t(~white & 0xFFFFu) << ((2 * c + 1) & zxing::BitMatrix::bitMask);
            const int word = (2 * c + 1) >> zxing::BitMatrix::wordShift;
            words[word] |= uint32_t(dark);
            if (dark >> 32)
                words[word + 1] |= uint32_t(dark >> 32);
        }
#endif
        for (; c + 1 < region.width; ++c) {
            put(2 * c + 1, 3 * mixed[c] + mixed[c + 1]);
            put(2 * c + 2, mixed[c] + 3 * mixed[c + 1]);
        }
        put(w - 1, 4 * mixed[region.width - 1]);
    }
    return true;
}
