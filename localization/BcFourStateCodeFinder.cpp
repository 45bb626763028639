#include "localization/BcFourStateCodeFinder.h"

#include "base/KbGrayPixels.h"
#include "base/KbImageGray8U.h"
#include "base/KbPercentile.h"
#include "base/KbVector2.h"
#include "engine/BcBarcodeLocation.h"
#include "localization/BcBarBlockChains.h"
#include "localization/BcFineBarFinder.h"
#include "localization/BcLocationAxisRefiner.h"
#include "localization/BcTileMoments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int blockSize = 8;
// Mean squared gradient of a block that holds bars rather than noise of a few grey levels
// (gradients are twice the mean difference), and how many times that of the typical
// block, which in most of a frame is noise, it must reach.
constexpr float minimumEnergy = 800.0f;
constexpr float energyOverTypical = 4.0f;
// How strongly a block's gradients agree on one orientation (0 to 1); the ends of short
// bars keep a block of a 4-state code from agreeing fully.
constexpr float minimumCoherence = 0.35f;
// Across thin bars the gradients cancel out; along the edge of a light area they add up.
constexpr float maximumNetGradient = 0.35f;
// Blocks this many blocks apart still join one chain: a run of tracker bars leaves the
// blocks between them almost empty.
constexpr int joinReach = 4;
constexpr int minimumBlocks = 4;
constexpr float minimumLength = 40.0f;
// A 4-state code is about four bar pitches high and ten times as long; a 1D code is
// rarely more than three times as long as it is high.
constexpr float minimumElongation = 4.0f;
// One block in this many, furthest out across a chain, is left out of its height.
constexpr size_t outlierShare = 10;
// A chain at full size this long against the same code's chain at half size has found
// the whole code.
constexpr float wholeShare = 0.8f;
// Within two degrees of the fine finder's direction a location reads along the code.
const float sameDirection = std::cos(2.0f * 3.14159265f / 180.0f);
// The ends of a 4-state code's bars, as many as the bars and as sharp, take the
// coherence of its gradients down to about 0.4.
constexpr float refitCoherence = 0.3f;
// Every this many blocks across and down, a block shows whether the area is mostly
// smooth; under this share of smooth ones it is taken as busy.
constexpr int probeStep = 8;
constexpr double probedSmoothShare = 0.4;
// The largest squared frequency response of the two gradients together, a little rounded
// up: (2 - 2 cos a)(2 + 2 cos b) + (2 - 2 cos b)(2 + 2 cos a) peaks at 16.
constexpr double largestGradientResponse = 16.5;

// The structure tensor of a block's gradients and their plain sums.
struct Block {
    int64_t xx = 0;
    int64_t yy = 0;
    int64_t xy = 0;
    int64_t sumX = 0;
    int64_t sumY = 0;
    int64_t absolute = 0;
    // xx + yy, known before the other sums.
    int64_t energySum = 0;

    float energy() const { return float(energySum); }
    KbVector2<float> doubled() const { return {float(xx - yy), 2.0f * float(xy)}; }
    // The orientation as a unit vector of the doubled angle of the gradients.
    KbVector2<float> doubledAngle() const {
        const float norm = std::sqrt(kbSquaredLength(doubled()));
        return norm > 0.0f ? doubled() * (1.0f / norm) : KbVector2<float>{};
    }
    float coherence() const { return energy() > 0.0f ? std::sqrt(kbSquaredLength(doubled())) / energy() : 0.0f; }
};

// The rows of an area with one more column, a copy of the image's last, and the image's
// last row standing in for those below it: each gradient reads a pixel right and below.
class GradientRows {
public:
    GradientRows(const KbIImage& image, const KbRectangle<int>& area)
        : image_(image), gray_(image), area_(area), top_(size_t(image.width()) + 1), bottom_(size_t(image.width()) + 1) {}

    // Rows y and y + 1 from the area's left edge.
    void load(int y) {
        copy(y, top_);
        copy(y + 1, bottom_);
    }
    const unsigned char* top() const { return top_.data() + area_.x; }
    const unsigned char* bottom() const { return bottom_.data() + area_.x; }

private:
    void copy(int y, std::vector<unsigned char>& into) const {
        gray_.copyRow(std::min(y, image_.height() - 1), into.data());
        into[size_t(image_.width())] = into[size_t(image_.width()) - 1];
    }

    const KbIImage& image_;
    KbGrayPixels gray_;
    KbRectangle<int> area_;
    std::vector<unsigned char> top_;
    std::vector<unsigned char> bottom_;
};

// Gradients are the sums of the two differences across each 2 x 2 pixels, so that both
// lie at its centre: taken half a pixel apart, their product loses its sign on bars a
// few pixels apart. They fit sixteen bits (at most 510).
int16_t gradientX(const unsigned char* top, const unsigned char* bottom, size_t x) {
    return int16_t(top[x + 1] - top[x] + bottom[x + 1] - bottom[x]);
}
int16_t gradientY(const unsigned char* top, const unsigned char* bottom, size_t x) {
    return int16_t(bottom[x] - top[x] + bottom[x + 1] - top[x + 1]);
}

// Adds gx^2 + gy^2 of the pixels of a row to pairs[x / 2], pixel pair by pixel pair.
void addEnergyPairs(const unsigned char* top, const unsigned char* bottom, size_t width, int32_t* pairs) {
    size_t x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: the squares of neighbouring pixels add up in one 32-bit lane.
    const __m128i zero = _mm_setzero_si128();
    const auto load = [](const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); };
    for (; x + 16 <= width; x += 16) {
        const __m128i top0 = load(top + x), top1 = load(top + x + 1);
        const __m128i bottom0 = load(bottom + x), bottom1 = load(bottom + x + 1);
        const auto half = [&](const auto& unpack, int32_t* out) {
            const __m128i t0 = unpack(top0, zero), t1 = unpack(top1, zero);
            const __m128i b0 = unpack(bottom0, zero), b1 = unpack(bottom1, zero);
            const __m128i gx = _mm_add_epi16(_mm_sub_epi16(t1, t0), _mm_sub_epi16(b1, b0));
            const __m128i gy = _mm_add_epi16(_mm_sub_epi16(b0, t0), _mm_sub_epi16(b1, t1));
            const __m128i energy = _mm_add_epi32(_mm_madd_epi16(gx, gx), _mm_madd_epi16(gy, gy));
            auto* lanes = reinterpret_cast<__m128i*>(out);
            _mm_storeu_si128(lanes, _mm_add_epi32(_mm_loadu_si128(lanes), energy));
        };
        half([](__m128i a, __m128i b) { return _mm_unpacklo_epi8(a, b); }, pairs + x / 2);
        half([](__m128i a, __m128i b) { return _mm_unpackhi_epi8(a, b); }, pairs + x / 2 + 4);
    }
#endif
    for (; x < width; ++x) {
        const int32_t gx = gradientX(top, bottom, x);
        const int32_t gy = gradientY(top, bottom, x);
        pairs[x / 2] += gx * gx + gy * gy;
    }
}

// The energy of every block: the part of its sums that decides whether the rest is
// needed, over the whole area in vector units.
void accumulateEnergies(const KbIImage& image, const KbRectangle<int>& area, int columns, int rows,
                        std::vector<Block>& blocks) {
    GradientRows pair(image, area);
    const size_t width = size_t(columns) * blockSize;
    std::vector<int32_t> pairs(width / 2, 0);
    for (int y = area.y; y < area.y + rows * blockSize; ++y) {
        pair.load(y);
        addEnergyPairs(pair.top(), pair.bottom(), width, pairs.data());
        if ((y - area.y) % blockSize != blockSize - 1)
            continue;
        Block* block = blocks.data() + size_t((y - area.y) / blockSize) * size_t(columns);
        for (size_t left = 0; left < width / 2; left += blockSize / 2, ++block)
            block->energySum = std::accumulate(pairs.begin() + std::ptrdiff_t(left),
                                               pairs.begin() + std::ptrdiff_t(left + blockSize / 2), int64_t{0});
        std::fill(pairs.begin(), pairs.end(), 0);
    }
}

// Adds the sums of a block's gradients, from its pixels and one more column and row
// (rows[0] to rows[blockSize]), to the block.
void addBlockSums(const std::array<const unsigned char*, blockSize + 1>& rows, Block& block) {
    size_t dy = 0;
#if defined(__SSE2__)
    // A row of eight gradients at a time; the sixteen-bit sums of a column hold eight rows.
    const __m128i zero = _mm_setzero_si128();
    const auto pixels = [&](const unsigned char* p) {
        return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero);
    };
    const auto absolute = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    __m128i xx = zero, yy = zero, xy = zero, sumX = zero, sumY = zero, sumAbsolute = zero;
    static_assert(blockSize == 8, "a row of a block is one vector");
    for (; dy < blockSize; ++dy) {
        const __m128i t0 = pixels(rows[dy]), t1 = pixels(rows[dy] + 1);
        const __m128i b0 = pixels(rows[dy + 1]), b1 = pixels(rows[dy + 1] + 1);
        const __m128i gx = _mm_add_epi16(_mm_sub_epi16(t1, t0), _mm_sub_epi16(b1, b0));
        const __m128i gy = _mm_add_epi16(_mm_sub_epi16(b0, t0), _mm_sub_epi16(b1, t1));
        xx = _mm_add_epi32(xx, _mm_madd_epi16(gx, gx));
        yy = _mm_add_epi32(yy, _mm_madd_epi16(gy, gy));
        xy = _mm_add_epi32(xy, _mm_madd_epi16(gx, gy));
        sumX = _mm_add_epi16(sumX, gx);
        sumY = _mm_add_epi16(sumY, gy);
        sumAbsolute = _mm_add_epi16(sumAbsolute, _mm_add_epi16(absolute(gx), absolute(gy)));
    }
    const __m128i ones = _mm_set1_epi16(1);
    const auto total = [](__m128i lanes) {
        std::array<int32_t, 4> values{};
        _mm_storeu_si128(reinterpret_cast<__m128i*>(values.data()), lanes);
        return int64_t(values[0]) + values[1] + values[2] + values[3];
    };
    block.xx += total(xx);
    block.yy += total(yy);
    block.xy += total(xy);
    block.sumX += total(_mm_madd_epi16(sumX, ones));
    block.sumY += total(_mm_madd_epi16(sumY, ones));
    block.absolute += total(_mm_madd_epi16(sumAbsolute, ones));
#endif
    for (; dy < blockSize; ++dy)
        for (size_t dx = 0; dx < blockSize; ++dx) {
            const int16_t gx = gradientX(rows[dy], rows[dy + 1], dx);
            const int16_t gy = gradientY(rows[dy], rows[dy + 1], dx);
            block.xx += int32_t(gx) * gx;
            block.yy += int32_t(gy) * gy;
            block.xy += int32_t(gx) * gy;
            block.sumX += gx;
            block.sumY += gy;
            block.absolute += std::abs(gx) + std::abs(gy);
        }
}

// All the sums of one block, its energy among them.
void accumulateBlock(const KbIImage& image, const KbRectangle<int>& area, int bx, int by, Block& block) {
    const int left = area.x + bx * blockSize;
    const int top = area.y + by * blockSize;
    std::array<const unsigned char*, blockSize + 1> rows{};
    // The block's pixels and one more column and row, the image's last standing in for
    // those beyond it.
    std::array<std::array<unsigned char, blockSize + 1>, blockSize + 1> pixels{};
    if (kbIsPlainGray(image) && left + blockSize < image.width() && top + blockSize < image.height()) {
        for (int dy = 0; dy <= blockSize; ++dy)
            rows[size_t(dy)] = kbGrayRow(image, top + dy) + left;
    } else {
        const KbGrayPixels gray(image);
        for (int dy = 0; dy <= blockSize; ++dy) {
            for (int dx = 0; dx <= blockSize; ++dx)
                pixels[size_t(dy)][size_t(dx)] =
                    gray(std::min(left + dx, image.width() - 1), std::min(top + dy, image.height() - 1));
            rows[size_t(dy)] = pixels[size_t(dy)].data();
        }
    }
    block = Block{};
    addBlockSums(rows, block);
    block.energySum = block.xx + block.yy;
}

// Whether the typical block is known to be below the level at which it sets the threshold,
// by the bound that the pixels' deviations over the tiles of a block and its reach put on
// its energy; then `bounds` holds each block's bound, infinite where its reach leaves the
// tiles.
bool quietBlocks(const BcTileMoments& moments, int columns, int rows, std::vector<double>& bounds) {
    constexpr int tilesPerBlock = blockSize / BcTileMoments::tileSize;
    // A block's gradients reach a pixel right and below it.
    constexpr int reachTiles = tilesPerBlock + 1;
    // A block sets no threshold above the least one where its bound stays below this.
    constexpr double quietBound = minimumEnergy * blockSize * blockSize / energyOverTypical;
    // Where a look at a few blocks finds most of them busy, as in a noisy frame, the
    // typical block is too; bounding every block would be work for nothing.
    if (moments.smoothShare(reachTiles, reachTiles, probeStep * tilesPerBlock, quietBound / largestGradientResponse) <
        probedSmoothShare)
        return false;
    bounds.assign(size_t(columns) * size_t(rows), std::numeric_limits<double>::infinity());
    // The tiles of three blocks in a row or column lie in a window of eight tiles: its
    // deviation bounds theirs, and it alone is taken where it is small.
    constexpr int coarseBlocks = 3;
    const int whole = moments.columns() >= reachTiles ? (moments.columns() - reachTiles) / tilesPerBlock + 1 : 0;
    const int wholeRows = moments.rows() >= reachTiles ? (moments.rows() - reachTiles) / tilesPerBlock + 1 : 0;
    for (int by0 = 0; by0 < std::min(rows, wholeRows); by0 += coarseBlocks)
        for (int bx0 = 0; bx0 < std::min(columns, whole); bx0 += coarseBlocks) {
            const int byEnd = std::min({by0 + coarseBlocks, rows, wholeRows});
            const int bxEnd = std::min({bx0 + coarseBlocks, columns, whole});
            const double coarse = largestGradientResponse *
                                  moments.squaredDeviation(bx0 * tilesPerBlock, by0 * tilesPerBlock,
                                                           (bxEnd - bx0 - 1) * tilesPerBlock + reachTiles,
                                                           (byEnd - by0 - 1) * tilesPerBlock + reachTiles);
            for (int by = by0; by < byEnd; ++by)
                for (int bx = bx0; bx < bxEnd; ++bx)
                    bounds[size_t(by) * size_t(columns) + size_t(bx)] =
                        coarse < quietBound ? coarse
                                            : largestGradientResponse * moments.squaredDeviation(bx * tilesPerBlock,
                                                                                                 by * tilesPerBlock,
                                                                                                 reachTiles, reachTiles);
        }
    const auto quiet = size_t(std::count_if(bounds.begin(), bounds.end(), [](double bound) { return bound <= quietBound; }));
    return quiet >= bounds.size() / 2 + 1;
}

// The energy a block needs: well above that of the median of the first `count` blocks.
float energyThreshold(const std::vector<Block>& blocks, size_t count) {
    std::vector<float> energies;
    energies.reserve(count);
    for (size_t i = 0; i < count; ++i)
        energies.push_back(blocks[i].energy());
    return std::max(minimumEnergy * float(blockSize * blockSize), energyOverTypical * kbPartialPercentile(energies, 50));
}

bool holdsBars(const Block& block, float threshold) {
    if (block.energy() < threshold || block.absolute <= 0)
        return false;
    const float net = float(std::abs(block.sumX) + std::abs(block.sumY)) / float(block.absolute);
    return block.coherence() >= minimumCoherence && net <= maximumNetGradient;
}

using Chain = BcBarChain;

// The rectangle around the chain when the chain is long and thin across its bars; block
// coordinates count from the area's corner, pixelSize frame pixels to a pixel.
std::optional<Chain> chainRectangle(const std::vector<Block>& blocks, const std::vector<int>& members, int columns,
                                    KbVector2<float> corner, float pixelSize) {
    if (int(members.size()) < minimumBlocks)
        return std::nullopt;
    KbVector2<float> doubled;
    for (const int i : members)
        doubled = doubled + blocks[size_t(i)].doubled();
    const float angle = 0.5f * std::atan2(doubled.y, doubled.x);
    const KbVector2<float> along{std::cos(angle), std::sin(angle)};
    const KbVector2<float> across{-along.y, along.x};
    float minAlong = std::numeric_limits<float>::max();
    float maxAlong = std::numeric_limits<float>::lowest();
    std::vector<float> acrossCentres;
    for (const int i : members) {
        const KbVector2<float> centre{(float(i % columns) + 0.5f) * blockSize, (float(i / columns) + 0.5f) * blockSize};
        minAlong = std::min(minAlong, kbDot(centre, along));
        maxAlong = std::max(maxAlong, kbDot(centre, along));
        acrossCentres.push_back(kbDot(centre, across));
    }
    std::sort(acrossCentres.begin(), acrossCentres.end());
    const float minAcross = acrossCentres.front();
    const float maxAcross = acrossCentres.back();
    const float length = maxAlong - minAlong + 2.0f * blockSize;
    const float height = maxAcross - minAcross + blockSize;
    // Blocks of texture beside a code that share its orientation join its chain and make
    // it look thick: the tenth of the blocks furthest out either way across are left out
    // when judging whether it is thin. The rectangle keeps them, room for the reader.
    const size_t outliers = acrossCentres.size() / outlierShare;
    const float coreHeight = acrossCentres[acrossCentres.size() - 1 - outliers] - acrossCentres[outliers] + blockSize;
    if (length * pixelSize < minimumLength || length < minimumElongation * coreHeight)
        return std::nullopt;
    const KbVector2<float> centre = along * (0.5f * (minAlong + maxAlong)) + across * (0.5f * (minAcross + maxAcross));
    return Chain{corner + centre * pixelSize, along, length * pixelSize, height * pixelSize};
}

// The chains of the image's area, whose pixels are pixelSize frame pixels wide, with
// the area's corner at `corner` in the frame.
std::vector<Chain> findChains(const KbIImage& image, const KbRectangle<int>& area, const BcTileMoments& moments,
                              KbVector2<float> corner, float pixelSize) {
    std::vector<Chain> found;
    const int columns = area.width / blockSize;
    const int rows = area.height / blockSize;
    if (columns <= 0 || rows <= 0)
        return found;
    // Kept from frame to frame by each thread: fresh memory for a frame's blocks costs a
    // page fault per page on every frame, more than the work itself.
    thread_local std::vector<Block> blocks;
    thread_local std::vector<double> bounds;
    thread_local std::vector<KbVector2<float>> orientationStorage;
    const size_t count = size_t(columns) * size_t(rows);
    // Grown only: the area at half size takes its turn between frames, and shrinking
    // for it would have the next frame clear its blocks again. Every block read is
    // written first.
    if (blocks.size() < count)
        blocks.resize(count);
    // Where most of the area is smooth, the threshold is the least one and only the
    // blocks that may reach it are summed; elsewhere every block's energy is needed.
    // Blocks left out are not read.
    const bool quiet = quietBlocks(moments, columns, rows, bounds);
    float threshold = minimumEnergy * float(blockSize * blockSize);
    if (!quiet) {
        accumulateEnergies(image, area, columns, rows, blocks);
        threshold = energyThreshold(blocks, count);
    }
    // The orientation of each block of bars as the unit vector of the doubled angle of its
    // gradients, zero elsewhere.
    BcBarOrientations orientations(orientationStorage, count);
    for (size_t i = 0; i < count; ++i) {
        if (quiet ? bounds[i] < threshold : blocks[i].energy() < threshold)
            continue;
        accumulateBlock(image, area, int(i % size_t(columns)), int(i / size_t(columns)), blocks[i]);
        if (holdsBars(blocks[i], threshold))
            orientations.set(i, blocks[i].doubledAngle());
    }
    for (const std::vector<int>& chain : bcJoinBarBlocks(orientations, columns, rows, joinReach))
        if (const std::optional<Chain> rectangle = chainRectangle(blocks, chain, columns, corner, pixelSize))
            found.push_back(*rectangle);
    return found;
}

// The mean of each two by two pixels of two rows, rounded: `width` of them.
void halveRows(const unsigned char* top, const unsigned char* bottom, int width, unsigned char* out) {
    int x = 0;
#if defined(__SSE2__)
    // Eight at a time from sixteen columns: the even and the odd bytes apart in 16-bit lanes.
    const __m128i low = _mm_set1_epi16(0x00ff);
    const __m128i two = _mm_set1_epi16(2);
    for (; x + 8 <= width; x += 8) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 2 * x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 2 * x));
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_and_si128(t, low), _mm_srli_epi16(t, 8)),
                                          _mm_add_epi16(_mm_and_si128(b, low), _mm_srli_epi16(b, 8)));
        const __m128i mean = _mm_srli_epi16(_mm_add_epi16(sum, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(mean, mean));
    }
#endif
    for (; x < width; ++x)
        out[x] = uint8_t((top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1] + 2) / 4);
}

// The area at half size, each pixel the mean of four.
KbImageGray8U halved(const KbIImage& image, const KbRectangle<int>& area) {
    KbImageGray8U half(area.width / 2, area.height / 2);
    const KbGrayPixels gray(image);
    const bool plain = kbIsPlainGray(image);
    std::vector<unsigned char> top(plain ? 0 : size_t(image.width()));
    std::vector<unsigned char> bottom(plain ? 0 : size_t(image.width()));
    for (int y = 0; y < half.height(); ++y) {
        const unsigned char* upper = top.data();
        const unsigned char* lower = bottom.data();
        if (plain) {
            upper = kbGrayRow(image, area.y + 2 * y);
            lower = kbGrayRow(image, area.y + 2 * y + 1);
        } else {
            gray.copyRow(area.y + 2 * y, top.data());
            gray.copyRow(area.y + 2 * y + 1, bottom.data());
        }
        halveRows(upper + area.x, lower + area.x, half.width(), half.data() + size_t(y) * size_t(half.stride()));
    }
    return half;
}

} // namespace

std::vector<std::shared_ptr<BcBarcodeLocation>> bcFindFourStateCodes(const KbIImage& image,
                                                                     const KbRectangle<int>& area) {
    const int left = std::max(area.x, 0);
    const int top = std::max(area.y, 0);
    const KbRectangle<int> inside{left, top, std::min(area.x + area.width, image.width()) - left,
                                  std::min(area.y + area.height, image.height()) - top};
    const KbVector2<float> corner{float(inside.x), float(inside.y)};
    const BcTileMoments moments(image, inside);
    std::vector<Chain> chains = findChains(image, inside, moments, corner, 1.0f);
    // Bars much wider than a block leave blocks with a single edge or none: such codes
    // show whole at half size, where the full size shows only pieces of them. A code
    // found whole at full size keeps the finer location.
    const KbImageGray8U half = halved(image, inside);
    const KbRectangle<int> wholeHalf{0, 0, half.width(), half.height()};
    for (const Chain& coarse : findChains(half, wholeHalf, BcTileMoments(half, wholeHalf), corner, 2.0f)) {
        const auto sameCode = [&](const Chain& chain) { return chain.holds(coarse.centre) || coarse.holds(chain.centre); };
        const auto whole = [&](const Chain& chain) { return sameCode(chain) && chain.length >= wholeShare * coarse.length; };
        if (std::any_of(chains.begin(), chains.end(), whole))
            continue;
        chains.erase(std::remove_if(chains.begin(), chains.end(), sameCode), chains.end());
        chains.push_back(coarse);
    }
    // Blocks give the bars' orientation only to a few degrees, off the true one the more
    // the finer the bars (five degrees at a bar pitch of three pixels, towards the
    // nearer axis); the refiner's gradients over the whole chain give it closely.
    const BcLocationAxisRefiner axisRefiner(image, inside, refitCoherence);
    std::vector<std::shared_ptr<BcBarcodeLocation>> found;
    for (const Chain& chain : chains) {
        found.push_back(chain.location());
        axisRefiner.refine(*found.back());
    }
    // Bars a pixel wide show to the blocks above only in pieces, or turned towards the
    // nearer axis even after the refiner; their own finder places them on the frame's
    // pixels, and its location replaces those above on the same code. Those that read
    // within two degrees of it lend it their ends and height where these reach further:
    // the reader has always had that room.
    for (Chain fine : bcFindFineBarChains(image, inside, moments)) {
        const auto sameCode = [&](const std::shared_ptr<BcBarcodeLocation>& location) {
            const KbVector2<int> c = location->getCenter();
            return fine.holds({float(c.x), float(c.y)});
        };
        float from = -0.5f * fine.length;
        float to = 0.5f * fine.length;
        for (const std::shared_ptr<BcBarcodeLocation>& location : found) {
            if (!sameCode(location) || std::fabs(kbDot(location->getDirection(), fine.along)) < sameDirection)
                continue;
            for (const KbVector2<int> end : {location->getStartPoint(), location->getEndPoint()}) {
                const float along = kbDot(KbVector2<float>{float(end.x), float(end.y)} - fine.centre, fine.along);
                from = std::min(from, along);
                to = std::max(to, along);
            }
            fine.height = std::max(fine.height, float(location->getHeight()));
        }
        fine.centre = fine.centre + fine.along * (0.5f * (from + to));
        fine.length = to - from;
        found.erase(std::remove_if(found.begin(), found.end(), sameCode), found.end());
        found.push_back(fine.location());
    }
    return found;
}
