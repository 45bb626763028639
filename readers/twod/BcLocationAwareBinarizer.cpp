/*
 * Binarizes a region against thresholds that follow its local brightness. binarize has configure
 * lay out the grid, samples a disc at each grid point, fills the cells without contrast from their
 * neighbours, then interpolates one band of blocks at a time into columnThresholds_, which
 * thresholdRow reads for the band's rows. The order matters: thresholdRow needs a cleared matrix
 * and a column threshold for the full width. The grid and the work vectors are members overwritten
 * by each call, so one object serves one call at a time.
 */
#include "readers/twod/BcLocationAwareBinarizer.h"

#include "base/KbPixelMath.h"
#include "readers/twod/BitMatrix.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zxing {

namespace {

// A cell counts when its disc spans at least this much on both sides of its mean.
constexpr int minimumContrast = 15;

// The count, sum, least and greatest of a disc's samples.
struct DiscSamples {
    int count = 0;
    int sum = 0;
    // The extremes start reversed so that the first sample sets both; they mean nothing while
    // count is 0.
    int low = INT_MAX;
    int high = INT_MIN;

    void add(int value) {
        ++count;
        sum += value;
        low = std::min(low, value);
        high = std::max(high, value);
    }

    // Adds pixels[0], pixels[2], ... pixels[2 * (samples - 1)], reading no byte past the last.
    void addEverySecond(const uint8_t* pixels, int samples) {
        int k = 0;
#if defined(__SSE2__)
        // Eight samples a step, as the low bytes of 16-bit lanes. A step reads 16 bytes, its
        // last one short of the next step's first sample, which must exist.
        if (samples > 8) {
            const __m128i lowBytes = _mm_set1_epi16(0x00FF);
            __m128i sums = _mm_setzero_si128();
            __m128i lows = _mm_set1_epi16(255);
            __m128i highs = _mm_setzero_si128();
            // With 9 samples one step takes 8 and the loop below takes the ninth; with 16 it is
            // also one step, leaving 8. The tail thus has at least one sample, the one that bounds
            // the 16-byte load.
            for (; k + 8 < samples; k += 8) {
                const __m128i even =
                    _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 2 * k)), lowBytes);
                // Differences against zero add the bytes of each half into a 64-bit lane, so the
                // running sums do not overflow 16 bits.
                sums = _mm_add_epi64(sums, _mm_sad_epu8(even, _mm_setzero_si128()));
                // The lanes hold 0 to 255, so signed 16-bit comparisons order them correctly.
                lows = _mm_min_epi16(lows, even);
                highs = _mm_max_epi16(highs, even);
            }
            alignas(16) int16_t lanesLow[8];
            alignas(16) int16_t lanesHigh[8];
            _mm_store_si128(reinterpret_cast<__m128i*>(lanesLow), lows);
            _mm_store_si128(reinterpret_cast<__m128i*>(lanesHigh), highs);
            count += k;
            // Joins the sums of the lower and the upper half.
            sum += _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
            for (int lane = 0; lane < 8; ++lane) {
                low = std::min(low, int(lanesLow[lane]));
                high = std::max(high, int(lanesHigh[lane]));
            }
        }
#endif
        for (; k < samples; ++k)
            add(pixels[2 * k]);
    }
};

} // namespace

// Sets the bits of row y whose pixels are at most their column's threshold.
void BcLocationAwareBinarizer::thresholdRow(const KbIImage& image, const KbRectangle<int>& region, int y,
                                            BitMatrix& out) const {
    const int w = region.width;
    uint32_t* words = out.words().data() + size_t(y) * size_t(out.getRowSize());
    const uint8_t* thresholds = columnThresholds_.data();
    int x = 0;
    if (image.isGray() && image.channels() == 1) {
        // The pixel offset serves as a byte offset here, which holds because there is one channel.
        const uint8_t* pixels = image.data() + image.pixelOffset(region.x, region.y + y);
#if defined(__SSE2__)
        // A pixel is at most its threshold where the smaller of the two is the pixel.
        for (; x + 32 <= w; x += 32) {
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
            const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x + 16));
            const __m128i lowLimit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds + x));
            const __m128i highLimit = _mm_loadu_si128(reinterpret_cast<const __m128i*>(thresholds + x + 16));
            // SSE2 has no unsigned byte comparison, hence the detour over the minimum. The mask's
            // bit k stands for pixel x + k, the order of bits within a matrix word.
            const uint32_t lowBits = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(low, lowLimit), low)));
            const uint32_t highBits = uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(high, highLimit), high)));
            // x is a multiple of 32 here, so the step owns the whole word and may assign it.
            words[x >> BitMatrix::wordShift] = lowBits | (highBits << 16);
        }
#endif
        // The remaining bits are only ever set, never reset, so the row must have been cleared
        // before.
        for (; x < w; ++x)
            if (pixels[x] <= thresholds[x])
                words[x >> BitMatrix::wordShift] |= 1u << (x & BitMatrix::bitMask);
        return;
    }
    const BcGrayPixels gray(image);
    for (; x < w; ++x)
        if (gray(region.x + x, region.y + y) <= thresholds[x])
            words[x >> BitMatrix::wordShift] |= 1u << (x & BitMatrix::bitMask);
}

// For a region of 400 by 200 the cell is 10, the extent 160 and the grid 18 by 18. Up to a short
// side of 160 the cell stays at 8.
void BcLocationAwareBinarizer::configure(int width, int height) {
    centreX_ = width / 2;
    centreY_ = height / 2;
    const float shortSide = float(std::min(width, height));
    cellSize_ = std::max(8, kbRoundToInt(0.05f * shortSide));
    extent_ = std::max(8, kbRoundToInt(0.8f * shortSide));
    gridSize_ = extent_ / cellSize_ + 2;
}

bool BcLocationAwareBinarizer::binarize(const KbIImage& image, const KbRectangle<int>& region, BitMatrix& out) {
    const int w = region.width;
    const int h = region.height;
    out.resize(w, h);
    // The bits must start white: thresholdRow only adds black ones in places, and a region without
    // contrast returns with the matrix as it is here.
    out.clear();
    configure(w, h);
    const BcGrayPixels gray(image);
    auto pixel = [&](int x, int y) { return int(gray(region.x + x, region.y + y)); };

    const int n = gridSize_;
    std::vector<int> xs(static_cast<size_t>(n));
    std::vector<int> ys(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        // With 18 lines of cell 10 around centre 100 the lines run from 10 to 180. In a small
        // region some fall outside it; their discs are clipped, possibly to nothing.
        xs[size_t(k)] = (k - n / 2) * cellSize_ + centreX_;
        ys[size_t(k)] = (k - n / 2) * cellSize_ + centreY_;
    }

    // Thresholds of the sample discs.
    const int r = cellSize_ / 2;
    const size_t cells = size_t(n) * size_t(n);
    std::vector<int>& thresholds = cellThresholds_;
    std::vector<uint8_t>& missing = cellMissing_;
    thresholds.assign(cells, 0);
    missing.assign(cells, 0);
    size_t missingCount = 0;
    const bool direct = image.isGray() && image.channels() == 1;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < n; ++c) {
            const int cx = xs[size_t(c)];
            const int cy = ys[size_t(i)];
            DiscSamples samples;
            const int left = std::max(cx - r, 0);
            for (int y = std::max(cy - r, 0); y < std::min(cy + r, h); y += 2) {
                // The pixels of this row inside the disc, on the grid of every second one from the left.
                const int dy = y - cy;
                if (dy * dy > r * r)
                    continue;
                // The float root can land beside the exact value, so the two loops settle reach on
                // the largest integer inside the disc. For r 5 and dy -3 it is 4.
                int reach = int(std::sqrt(float(r * r - dy * dy)));
                while (reach * reach + dy * dy > r * r)
                    --reach;
                while ((reach + 1) * (reach + 1) + dy * dy <= r * r)
                    ++reach;
                int first = std::max(left, cx - reach);
                // Moves first onto the grid of every second column from left. With cx 50 and r 5,
                // left is 45; a reach of 4 starts at 46, which becomes 47, and last is 54, giving
                // the samples 47, 49, 51 and 53.
                first += (first - left) & 1;
                const int last = std::min({cx + reach, cx + r - 1, w - 1});
                // Happens where the region clips the row away, or where the shift above passes a
                // reach of 0.
                if (last < first)
                    continue;
                if (direct) {
                    samples.addEverySecond(image.data() + image.pixelOffset(region.x + first, region.y + y),
                                           (last - first) / 2 + 1);
                    continue;
                }
                for (int x = first; x <= last; x += 2)
                    samples.add(pixel(x, y));
            }
            const int mean = samples.count > 0 ? samples.sum / samples.count : 0;
            // The count is tested first, since adding to an untouched low of INT_MAX would
            // overflow. A mean of 100 needs a sample of at most 85 and one of at least 115.
            if (samples.count > 0 && samples.low + minimumContrast <= mean && mean <= samples.high - minimumContrast) {
                thresholds[size_t(i * n + c)] = mean;
            } else {
                missing[size_t(i * n + c)] = 1;
                ++missingCount;
            }
        }
    // Without a single present cell the filling below would have nothing to start from and would
    // not end.
    if (missingCount == cells)
        return true;

    // Fill missing cells from their present neighbours, pass by pass, column by column; a
    // cell filled in a pass counts as present for the cells after it.
    while (missingCount > 0)
        for (int c = 0; c < n; ++c)
            for (int i = 0; i < n; ++i) {
                if (!missing[size_t(i * n + c)])
                    continue;
                int sum = 0, count = 0;
                for (int di = -1; di <= 1; ++di)
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int ni = i + di, nc = c + dc;
                        if ((di == 0 && dc == 0) || ni < 0 || nc < 0 || ni >= n || nc >= n ||
                            missing[size_t(ni * n + nc)])
                            continue;
                        sum += thresholds[size_t(ni * n + nc)];
                        ++count;
                    }
                // Left for a later pass. Some missing cell always borders a present one, so each
                // pass fills at least one and the loop ends.
                if (count == 0)
                    continue;
                thresholds[size_t(i * n + c)] = sum / count;
                missing[size_t(i * n + c)] = 0;
                --missingCount;
            }

    // Interpolate the thresholds over the cells between the grid lines, per block: for
    // each band of blocks the threshold of every column, then the band's rows against it.
    const int block = std::max(1, cellSize_ / 4);
    columnThresholds_.resize(size_t(w));
    // The n lines cut the region into n + 1 bands. The first and last lie between the border and
    // an outer line; there row0 equals row1, so the threshold stays constant down the band.
    for (int i = -1; i < n; ++i) {
        const int top = std::clamp(i >= 0 ? ys[size_t(i)] : 0, 0, h);
        const int bottom = std::clamp(i < n - 1 ? ys[size_t(i + 1)] : h, 0, h);
        // Lines outside the region are clamped onto its border, which leaves their bands empty.
        if (top >= bottom)
            continue;
        const int row0 = std::max(i, 0), row1 = std::min(i + 1, n - 1);
        for (int by = top; by < bottom; by += block) {
            // Held below bottom so that the block's centre stays inside the band and the unsigned
            // subtractions below do not wrap.
            const uint64_t yc = uint64_t(std::min(by + block / 2, bottom - 1));
            for (int j = -1; j < n; ++j) {
                const int left = std::clamp(j >= 0 ? xs[size_t(j)] : 0, 0, w);
                const int right = std::clamp(j < n - 1 ? xs[size_t(j + 1)] : w, 0, w);
                if (left >= right)
                    continue;
                const int column0 = std::max(j, 0), column1 = std::min(j + 1, n - 1);
                const uint64_t topLeft = uint64_t(thresholds[size_t(row0 * n + column0)]);
                const uint64_t topRight = uint64_t(thresholds[size_t(row0 * n + column1)]);
                const uint64_t bottomLeft = uint64_t(thresholds[size_t(row1 * n + column0)]);
                const uint64_t bottomRight = uint64_t(thresholds[size_t(row1 * n + column1)]);
                const uint64_t area = uint64_t(right - left) * uint64_t(bottom - top);
                for (int bx = left; bx < right; bx += block) {
                    const uint64_t xc = uint64_t(std::min(bx + block / 2, right - 1));
                    // The four weights add up to area. Between columns 10 and 20 with thresholds
                    // 100 and 200 in both rows, xc 11 weighs them 9 to 1 and gives 110.
                    const uint64_t threshold =
                        ((uint64_t(bottom) - yc) * ((uint64_t(right) - xc) * topLeft + (xc - uint64_t(left)) * topRight) +
                         (yc - uint64_t(top)) *
                             ((uint64_t(right) - xc) * bottomLeft + (xc - uint64_t(left)) * bottomRight)) /
                        area;
                    std::fill(columnThresholds_.begin() + bx, columnThresholds_.begin() + std::min(bx + block, right),
                              uint8_t(std::min<uint64_t>(threshold, 255)));
                }
            }
            // The spans above join from 0 to w without a gap, so by now each column holds this
            // band's threshold and none of the previous band's.
            for (int y = by; y < std::min(by + block, bottom); ++y)
                thresholdRow(image, region, y, out);
        }
    }
    return true;
}

} // namespace zxing
