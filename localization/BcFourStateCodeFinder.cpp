#include "localization/BcFourStateCodeFinder.h"

#include "base/KbGrayPixels.h"
#include "base/KbImageGray8U.h"
#include "base/KbPercentile.h"
#include "base/KbVector2.h"
#include "engine/BcBarcodeLocation.h"
#include "localization/BcBarBlockChains.h"
#include "localization/BcFineBarFinder.h"
#include "localization/BcLocationAxisRefiner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <optional>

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

// The structure tensor of a block's gradients and their plain sums.
struct Block {
    int64_t xx = 0;
    int64_t yy = 0;
    int64_t xy = 0;
    int64_t sumX = 0;
    int64_t sumY = 0;
    int64_t absolute = 0;
    bool bars = false;

    float energy() const { return float(xx + yy); }
    KbVector2<float> doubled() const { return {float(xx - yy), 2.0f * float(xy)}; }
    // The orientation as a unit vector of the doubled angle of the gradients.
    KbVector2<float> doubledAngle() const {
        const float norm = std::sqrt(kbSquaredLength(doubled()));
        return norm > 0.0f ? doubled() * (1.0f / norm) : KbVector2<float>{};
    }
    float coherence() const { return energy() > 0.0f ? std::sqrt(kbSquaredLength(doubled())) / energy() : 0.0f; }
};

// Gradients are the sums of the two differences across each 2 x 2 pixels, so that both
// lie at its centre: taken half a pixel apart, their product loses its sign on bars a
// few pixels apart.
void accumulateGradients(const KbIImage& image, const KbRectangle<int>& area, int columns, int rows,
                         std::vector<Block>& blocks) {
    const KbGrayPixels gray(image);
    const size_t width = size_t(columns) * blockSize;
    std::vector<unsigned char> row(size_t(image.width()) + 1);
    std::vector<unsigned char> below(size_t(image.width()) + 1);
    const auto load = [&](int y, std::vector<unsigned char>& into) {
        gray.copyRow(std::min(y, image.height() - 1), into.data());
        into[size_t(image.width())] = into[size_t(image.width()) - 1];
    };
    // The products of each column summed down a block's rows, in plain arrays that the
    // loops fill in vector units; the gradients fit sixteen bits (at most 510).
    std::vector<int16_t> gx(width), gy(width);
    std::array<std::vector<int32_t>, 6> sums;
    for (auto& line : sums)
        line.assign(width, 0);
    int32_t* xx = sums[0].data();
    int32_t* yy = sums[1].data();
    int32_t* xy = sums[2].data();
    int32_t* sumX = sums[3].data();
    int32_t* sumY = sums[4].data();
    int32_t* absolute = sums[5].data();
    load(area.y, row);
    for (int y = area.y; y < area.y + rows * blockSize; ++y) {
        load(y + 1, below);
        const unsigned char* top = row.data() + area.x;
        const unsigned char* bottom = below.data() + area.x;
        for (size_t x = 0; x < width; ++x) {
            gx[x] = int16_t(top[x + 1] - top[x] + bottom[x + 1] - bottom[x]);
            gy[x] = int16_t(bottom[x] - top[x] + bottom[x + 1] - top[x + 1]);
        }
        // One sum to a loop: several written in one would each have to be checked for
        // overlap with the others before the loop could run in vector units.
        for (size_t x = 0; x < width; ++x)
            xx[x] += int32_t(gx[x]) * gx[x];
        for (size_t x = 0; x < width; ++x)
            yy[x] += int32_t(gy[x]) * gy[x];
        for (size_t x = 0; x < width; ++x)
            xy[x] += int32_t(gx[x]) * gy[x];
        for (size_t x = 0; x < width; ++x)
            sumX[x] += gx[x];
        for (size_t x = 0; x < width; ++x)
            sumY[x] += gy[x];
        for (size_t x = 0; x < width; ++x)
            absolute[x] += std::abs(gx[x]) + std::abs(gy[x]);
        row.swap(below);
        if ((y - area.y) % blockSize != blockSize - 1)
            continue;
        Block* block = blocks.data() + size_t((y - area.y) / blockSize) * size_t(columns);
        for (size_t left = 0; left < width; left += blockSize, ++block) {
            const auto total = [left](const int32_t* line) {
                return std::accumulate(line + left, line + left + blockSize, int64_t{0});
            };
            block->xx = total(xx);
            block->yy = total(yy);
            block->xy = total(xy);
            block->sumX = total(sumX);
            block->sumY = total(sumY);
            block->absolute = total(absolute);
        }
        for (auto& line : sums)
            std::fill(line.begin(), line.end(), 0);
    }
}

// The energy a block needs: well above that of the median block.
float energyThreshold(const std::vector<Block>& blocks) {
    std::vector<float> energies;
    energies.reserve(blocks.size());
    for (const Block& block : blocks)
        energies.push_back(block.energy());
    return std::max(minimumEnergy * float(blockSize * blockSize), energyOverTypical * kbPartialPercentile(energies, 50));
}

bool holdsBars(const Block& block, float threshold) {
    if (block.energy() < threshold || block.absolute <= 0)
        return false;
    const float net = float(std::abs(block.sumX) + std::abs(block.sumY)) / float(block.absolute);
    return block.coherence() >= minimumCoherence && net <= maximumNetGradient;
}

// The bar blocks grouped into chains whose orientations agree, each a list of block indices.
std::vector<std::vector<int>> joinChains(const std::vector<Block>& blocks, int columns, int rows) {
    std::vector<KbVector2<float>> orientations(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (blocks[i].bars)
            orientations[i] = blocks[i].doubledAngle();
    return bcJoinBarBlocks(orientations, columns, rows, joinReach);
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
std::vector<Chain> findChains(const KbIImage& image, const KbRectangle<int>& area, KbVector2<float> corner,
                              float pixelSize) {
    std::vector<Chain> found;
    const int columns = area.width / blockSize;
    const int rows = area.height / blockSize;
    if (columns <= 0 || rows <= 0)
        return found;
    // Kept from frame to frame by each thread: fresh memory for a frame's blocks costs a
    // page fault per page on every frame, more than the work itself.
    thread_local std::vector<Block> blocks;
    blocks.assign(size_t(columns) * size_t(rows), Block{});
    accumulateGradients(image, area, columns, rows, blocks);
    const float threshold = energyThreshold(blocks);
    for (Block& block : blocks)
        block.bars = holdsBars(block, threshold);
    for (const std::vector<int>& chain : joinChains(blocks, columns, rows))
        if (const std::optional<Chain> rectangle = chainRectangle(blocks, chain, columns, corner, pixelSize))
            found.push_back(*rectangle);
    return found;
}

// The area at half size, each pixel the mean of four.
KbImageGray8U halved(const KbIImage& image, const KbRectangle<int>& area) {
    KbImageGray8U half(area.width / 2, area.height / 2);
    const KbGrayPixels gray(image);
    std::vector<unsigned char> top(size_t(image.width()));
    std::vector<unsigned char> bottom(size_t(image.width()));
    for (int y = 0; y < half.height(); ++y) {
        gray.copyRow(area.y + 2 * y, top.data());
        gray.copyRow(area.y + 2 * y + 1, bottom.data());
        unsigned char* out = half.data() + size_t(y) * size_t(half.stride());
        for (int x = 0; x < half.width(); ++x) {
            const size_t left = size_t(area.x + 2 * x);
            out[x] = uint8_t((top[left] + top[left + 1] + bottom[left] + bottom[left + 1] + 2) / 4);
        }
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
    std::vector<Chain> chains = findChains(image, inside, corner, 1.0f);
    // Bars much wider than a block leave blocks with a single edge or none: such codes
    // show whole at half size, where the full size shows only pieces of them. A code
    // found whole at full size keeps the finer location.
    const KbImageGray8U half = halved(image, inside);
    for (const Chain& coarse : findChains(half, {0, 0, half.width(), half.height()}, corner, 2.0f)) {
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
    for (Chain fine : bcFindFineBarChains(image, inside)) {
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
