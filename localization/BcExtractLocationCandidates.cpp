#include "localization/BcExtractLocationCandidates.h"

#include "base/KbGrayPixels.h"
#include "engine/BcBarcodeLocation.h"
#include "imaging/KbRoundHalfAway.h"
#include "localization/BcLocationArea.h"
#include "localization/BcRegionBand.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
// Pixels whose gradient lies within this angle of the code's count as bar edges.
constexpr float kAlignedTolerance = 0.17453292f;
// Regions of this many cells survive the shape test whatever their shape.
constexpr size_t kShapeExemptCells = 30;
// 2D regions of this many cells lend themselves to the seeds inside them. Regrowing costs a
// region's size for each of its seeds, which only the large regions of noise and texture make
// dear; the smaller regions of codes are grown from each seed, whose own angle fits them best.
constexpr size_t kSharedRegionCells = 256;
// 2D regions of at most this many cells, three a side, are spanned along the grid where the
// walks at their code angle find no extent; larger ones keep their angle.
constexpr size_t kSmallRegionCells = 9;
// The least mean probability of a region spanned along the grid. Small codes at two pixels a
// module light their cells at 0.91 and more; blocks of texture at 0.80 and less, and each
// would be read in vain.
constexpr float kGridSpannedMinMeanProbability = 0.86f * 255.0f;

using Vec = KbVector2<float>;

float dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y; }
KbVector2<int> roundCell(Vec p) { return {kbRoundHalfAway(p.x), kbRoundHalfAway(p.y)}; }
Vec toFloat(KbVector2<int> p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
// A level image's value at a cell, read from its row: the level images are plain gray, and
// the virtual getPixel stands in every step of region growing.
uint8_t valueAt(const KbImageGray8U& image, KbVector2<int> cell) { return kbGrayRow(image, cell.y)[cell.x]; }
// std::floor as an int, without the sequence that std::floor takes for any float on SSE2,
// which the polarity count runs four times a sample. Exact for magnitudes below 2^31.
int floorToInt(float v) {
    const int truncated = static_cast<int>(v);
    return truncated - static_cast<int>(v < static_cast<float>(truncated));
}

}  // namespace

BcExtractLocationCandidates::BcExtractLocationCandidates() = default;

void BcExtractLocationCandidates::initializeDefault1dSettings() {
    angleFold_ = 1;
    checkPolarityChanges_ = true;
    seedUnreachedCells_ = true;
    minRegionCells = 3;
    locationKind_ = 1;
    growWithinSeedOrientation_ = true;
    shapePredicate_ = [](const KbVector2<int>& size) { return size.x >= size.y; };
}

void BcExtractLocationCandidates::initializeDefault2dSettings() {
    angleFold_ = 2;
    checkPolarityChanges_ = false;
    seedUnreachedCells_ = false;
    minRegionCells = 3;
    locationKind_ = 2;
    growWithinSeedOrientation_ = false;
    shapePredicate_ = [](const KbVector2<int>&) { return true; };
}

bool BcExtractLocationCandidates::setInput(const KbDescriptorGradient* gradients, KbVector2<int> finestGridSize,
                                           Locations* output, Locations* gridSpanned) {
    gradients_ = gradients;
    output_ = output;
    gridSpanned_ = gridSpanned;
    countedLines_.clear();
    if (!claimImage_)
        claimImage_ = std::make_shared<KbImageGray8U>(finestGridSize.x, finestGridSize.y);
    claimImage_->clear();
    return true;
}

void BcExtractLocationCandidates::setLevel(uint8_t level, const KbDescriptorHog& grid, const KbImageGray8U& probability,
                                           const KbImageGray8U& orientation, const KbImageGray8U& candidateMask,
                                           const BcStrengthMatrix& strength) {
    level_ = level;
    orientationBins_ = static_cast<int>(grid.cellLength) - 1;
    if (cellSizes.size() >= 2)
        levelRatio_ = cellSizes[level] / cellSizes[0];
    cellSizeInInput_ = static_cast<float>(cellSizes[level]) * inverseScale;
    probability_ = &probability;
    orientation_ = &orientation;
    candidateMask_ = &candidateMask;
    strength_ = &strength;
    regionStamp_.assign(static_cast<size_t>(candidateMask.width()) * static_cast<size_t>(candidateMask.height()), 0);
    cellDirections_.assign(regionStamp_.size(), {0.0f, 0.0f, -1});
    sharedRegions_.clear();
    if (!growWithinSeedOrientation_)
        sharedRegionOf_.assign(regionStamp_.size(), -1);
    currentRegion_ = 0;
    averageGradients_.setInput(gradients_, &grid);
    averageGradients_.fold = static_cast<uint32_t>(angleFold_);
    averageGradients_.period = kPi / static_cast<float>(angleFold_);
}

bool BcExtractLocationCandidates::hasValidInput() const {
    return !cellSizes.empty() && maxOrientationBinDistance != 0 && minMeanProbability > 0 && minRegionCells != 0 &&
           orientationBins_ != 0 && (cellSizes.size() < 2 || levelRatio_ != 0) && cellSizeInInput_ > 0.0f &&
           locationKind_ != 0 && angleStepDegrees > 0 && 180 % angleStepDegrees == 0 && angleFold_ != 0 &&
           level_ < cellSizes.size() && cellSizes[0] != 0 && cellSizes[level_] % cellSizes[0] == 0;
}

bool BcExtractLocationCandidates::run() {
    const int height = candidateMask_->height();
    const int width = candidateMask_->width();
    markCoarserClaims();
    for (int y = 0; y < height; ++y)
        for (int x = y % 3; x < width; x += 3)
            if (!isClaimed({x, y}))
                extractCandidate({x, y});
    // A short 1D code can cover a few cells that no seed above lies on, nor any region
    // grown from one reached. Its strong cells seed too; cells a region already took
    // in would only grow that region again.
    if (!seedUnreachedCells_)
        return true;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x - y % 3) % 3 != 0 && !visited({x, y}) && valueAt(*candidateMask_, {x, y}) != 0 &&
                valueAt(*probability_, {x, y}) >= minMeanProbability && !isClaimed({x, y}))
                extractCandidate({x, y});
    return true;
}

bool BcExtractLocationCandidates::visited(Cell cell) const { return stampOf(cell) != 0; }

void BcExtractLocationCandidates::forgetRegion(const std::vector<Cell>& region) const {
    for (const Cell& cell : region)
        stampOf(cell) = 0;
}

void BcExtractLocationCandidates::markCoarserClaims() {
    const int width = candidateMask_->width();
    const int height = candidateMask_->height();
    claimedByCoarser_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    // A claim pixel lies in the cell that covers it at this level's cell size.
    const int r = std::max(1, levelRatio_);
    for (int y = 0; y < claimImage_->height() && y / r < height; ++y)
        for (int x = 0; x < claimImage_->width() && x / r < width; ++x)
            if (claimImage_->getPixel(x, y) > level_)
                claimedByCoarser_[cellIndex({x / r, y / r})] = 1;
}

void BcExtractLocationCandidates::claimRegion(const std::vector<Cell>& region) {
    if (level_ == 0)
        return;
    const int r = std::max(1, levelRatio_);
    for (const Cell& cell : region) {
        const int right = std::min(cell.x * r + r, claimImage_->width());
        const int bottom = std::min(cell.y * r + r, claimImage_->height());
        for (int y = cell.y * r; y < bottom; ++y)
            for (int x = cell.x * r; x < right; ++x)
                if (claimImage_->getPixel(x, y) == 0)
                    claimImage_->setPixel(x, y, level_);
    }
}

void BcExtractLocationCandidates::growAlongLine(Vec start, Vec step, int seedBin) const {
    Vec pos = start;
    for (;;) {
        pos = pos + step;
        const Cell cell = roundCell(pos);
        if (!qualifies(seedBin, cell))
            return;
        addToRegion(cell);
    }
}

void BcExtractLocationCandidates::sortRegion(std::vector<Cell>& region) const {
    // Reading the marks over the bounding box orders the cells without comparing them; their
    // count is known, so they are written in place rather than pushed one by one.
    region.resize(regionCells_);
    Cell* next = region.data();
    const size_t width = static_cast<size_t>(candidateMask_->width());
    for (int x = regionMin_.x; x <= regionMax_.x; ++x)
        for (int y = regionMin_.y; y <= regionMax_.y; ++y)
            if (regionStamp_[static_cast<size_t>(y) * width + x] == currentRegion_)
                *next++ = {x, y};
}

void BcExtractLocationCandidates::growRegion(Cell seed, int seedBin, float seedAngle) const {
    const Vec d{std::cos(seedAngle), std::sin(seedAngle)};
    const Vec e{std::cos(seedAngle + kPi / 2.0f), std::sin(seedAngle + kPi / 2.0f)};
    regionMin_ = seed;
    regionMax_ = seed;
    regionCells_ = 0;
    addToRegion(seed);
    growAlongLine(toFloat(seed), d, seedBin);
    growAlongLine(toFloat(seed), d * -1.0f, seedBin);
    for (const Vec s : {e, e * -1.0f}) {
        Vec pos = toFloat(seed);
        for (bool advanced = true; advanced;) {
            advanced = false;
            const Vec c1 = pos + s;
            for (const Vec candidate : {c1, c1 + d, c1 - d}) {
                const Cell cell = roundCell(candidate);
                if (!inGrid(cell))
                    break;
                if (!qualifies(seedBin, cell))
                    continue;
                addToRegion(cell);
                growAlongLine(candidate, d, seedBin);
                growAlongLine(candidate, d * -1.0f, seedBin);
                pos = candidate;
                advanced = true;
                break;
            }
        }
    }
}

KbVector2<float> BcExtractLocationCandidates::walkToRegionEnd(Cell seed, Vec step, int seedBin) const {
    Vec end = toFloat(seed);
    Vec offset = step;
    for (;;) {
        const Cell cell = roundCell(toFloat(seed) + offset);
        if (!qualifies(seedBin, cell))
            return end;
        end = toFloat(cell);
        offset = offset + step;
    }
}

void BcExtractLocationCandidates::extractCandidate(Cell seed) {
    if (!inGrid(seed) || valueAt(*candidateMask_, seed) == 0)
        return;
    const int seedBin = valueAt(*orientation_, seed);
    if (!growWithinSeedOrientation_) {
        const int32_t shared = sharedRegionOf_[cellIndex(seed)];
        if (shared >= 0) {
            const SharedRegion& known = sharedRegions_[static_cast<size_t>(shared)];
            if (known.probable)
                locateCandidate(seed, seedBin, known.cells, known.probability.data(), known.strength.data(),
                                &known.columns, known.codeAngle);
            return;
        }
    }
    float seedAngle = averageGradients_.averageGradientAt(static_cast<uint64_t>(seed.x), static_cast<uint64_t>(seed.y)).angle;
    if (seedAngle < 0.0f)
        seedAngle += kPi;
    std::vector<Cell>& region = region_;
    ++currentRegion_;
    growRegion(seed, seedBin, seedAngle);
    sortRegion(region);

    if (region.size() < minRegionCells) {
        forgetRegion(region);
        return;
    }
    if (std::any_of(region.begin(), region.end(), [this](const Cell& c) { return isClaimed(c); }))
        return;

    // The region's dominant gradient direction, from a histogram of its cells' directions.
    const int n = 180 / angleStepDegrees / angleFold_;
    std::vector<float>& histogram = histogram_;
    histogram.assign(static_cast<size_t>(n), 0.0f);
    int dominant = 0;
    for (const Cell& cell : region) {
        const CellDirection& direction = directionOf(cell, n);
        histogram[static_cast<size_t>(direction.bin)] += direction.weight;
        if (histogram[static_cast<size_t>(direction.bin)] >= histogram[static_cast<size_t>(dominant)])
            dominant = direction.bin;
    }
    float probabilitySum = 0.0f;
    float weightSum = 0.0f;
    float angleSum = 0.0f;
    for (const Cell& cell : region) {
        // A copy: the wrap below holds for this region's mean only.
        CellDirection direction = cellDirections_[cellIndex(cell)];
        int delta = std::abs(direction.bin - dominant);
        if (delta > n / 2)
            delta = n - delta;
        if (delta > 2)
            continue;
        averageGradients_.wrapBorderAngle(direction.angle, dominant, n, 2);
        probabilitySum += static_cast<float>(valueAt(*probability_, cell));
        weightSum += direction.weight;
        angleSum += direction.weight * direction.angle;
    }
    const float meanProbability = probabilitySum / static_cast<float>(region.size());
    const bool probable = static_cast<float>(minMeanProbability) <= meanProbability && weightSum > 0.0f;
    const float codeAngle = probable ? angleSum / weightSum : 0.0f;
    if (probable)
        gatherCellValues(region);
    const bool shared = !growWithinSeedOrientation_ && region.size() >= kSharedRegionCells;
    if (shared)
        shareRegion(region, codeAngle, probable);
    if (probable)
        locateCandidate(seed, seedBin, region, regionProbability_.data(), regionStrength_.data(),
                        shared ? &sharedRegions_.back().columns : nullptr, codeAngle);
}

void BcExtractLocationCandidates::gatherCellValues(const std::vector<Cell>& region) {
    // Sized once and written in place: a push per cell costs more than the reads it stores.
    regionProbability_.resize(region.size());
    regionStrength_.resize(region.size());
    int32_t* probability = regionProbability_.data();
    int32_t* strength = regionStrength_.data();
    for (size_t i = 0; i < region.size(); ++i) {
        probability[i] = valueAt(*probability_, region[i]);
        strength[i] = strength_->at(region[i].x, region[i].y);
    }
}

void BcExtractLocationCandidates::shareRegion(const std::vector<Cell>& region, float codeAngle, bool probable) {
    const int32_t index = static_cast<int32_t>(sharedRegions_.size());
    sharedRegions_.push_back({region, probable ? regionProbability_ : std::vector<int32_t>{},
                              probable ? regionStrength_ : std::vector<int32_t>{},
                              probable ? BcRegionColumns::of(region, regionProbability_.data(), regionStrength_.data())
                                       : BcRegionColumns{},
                              codeAngle, probable});
    for (const Cell& cell : region)
        sharedRegionOf_[cellIndex(cell)] = index;
}

void BcExtractLocationCandidates::locateCandidate(Cell seed, int seedBin, const std::vector<Cell>& region,
                                                  const int32_t* probability, const int32_t* strength,
                                                  const BcRegionColumns* columns, float codeAngle) {
    Vec d{std::cos(codeAngle), std::sin(codeAngle)};
    Vec e{std::cos(codeAngle + kPi / 2.0f), std::sin(codeAngle + kPi / 2.0f)};
    Vec acrossPlus = walkToRegionEnd(seed, d, seedBin);
    Vec acrossMinus = walkToRegionEnd(seed, d * -1.0f, seedBin);
    Vec alongPlus = walkToRegionEnd(seed, e, seedBin);
    Vec alongMinus = walkToRegionEnd(seed, e * -1.0f, seedBin);
    // A 2D code of two or three cells a side shows no direction the cells can follow: where
    // its mean gradient lies near the diagonal, the first step from the seed leaves the
    // region both ways. Such a region is spanned whole along the grid instead, into a list of
    // its own: the localizer keeps those locations only where no location at a code's angle
    // lies over them, and leaves the region unclaimed for finer levels to find that angle.
    const bool alongGrid = acrossMinus == acrossPlus && gridSpanned_ && region.size() <= kSmallRegionCells;
    if (alongGrid) {
        Cell low = region.front();
        Cell high = region.front();
        for (const Cell& cell : region) {
            low = {std::min(low.x, cell.x), std::min(low.y, cell.y)};
            high = {std::max(high.x, cell.x), std::max(high.y, cell.y)};
        }
        // A row or column of cells is no 2D code's shape.
        if (low.x == high.x || low.y == high.y)
            return;
        d = {1.0f, 0.0f};
        e = {0.0f, 1.0f};
        acrossMinus = {static_cast<float>(low.x), static_cast<float>(seed.y)};
        acrossPlus = {static_cast<float>(high.x), static_cast<float>(seed.y)};
        alongMinus = {static_cast<float>(seed.x), static_cast<float>(low.y)};
        alongPlus = {static_cast<float>(seed.x), static_cast<float>(high.y)};
    }
    if (acrossMinus == acrossPlus)
        return;

    // The quadrilateral in input-image pixels.
    const float c = cellSizeInInput_;
    const auto toInput = [this, c](Vec cell) {
        return Vec{static_cast<float>(searchArea.x + static_cast<int>(cell.x * c)),
                   static_cast<float>(searchArea.y + static_cast<int>(cell.y * c))};
    };
    const float w = dot(toInput(acrossPlus), d);
    const float v = dot(toInput(acrossMinus), d);
    const float u = dot(toInput(alongPlus), e);
    const float t = dot(toInput(alongMinus), e);
    const int half = static_cast<int>(c * 0.5f);
    const int cx = std::min(kbRoundHalfAway(e.x * (t + u) / 2.0f + d.x * (v + w) / 2.0f) + half, imageRect.width - 1);
    const int cy = std::min(kbRoundHalfAway(e.y * (t + u) / 2.0f + d.y * (v + w) / 2.0f) + half, imageRect.height - 1);
    const float padding = padCandidates ? 2.0f * c : 0.0f;
    const float across = (w - v) + c + padding;
    const float along = std::max(c, u - t) + c + padding;
    const int hx = kbRoundHalfAway(across * d.x / 2.0f);
    const int hy = kbRoundHalfAway(across * d.y / 2.0f);
    const int fx = kbRoundHalfAway(along * e.x / 2.0f);
    const int fy = kbRoundHalfAway(along * e.y / 2.0f);
    const KbVector2<int> size{kbRoundHalfAway(across), kbRoundHalfAway(along)};

    if (!shapePredicate_(size) && region.size() < kShapeExemptCells &&
        !shapePredicate_({kbRoundHalfAway(extentAcross(region, d)), size.y})) {
        claimRegion(region);
        return;
    }
    auto location = std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{
        {cx + fx + hx, cy + fy + hy}, {cx + fx - hx, cy + fy - hy}, {cx - fx - hx, cy - fy - hy}, {cx - fx + hx, cy - fy + hy}});
    const KbVector2<int> centre = location->getCenter();
    if (centre.x < imageRect.x || centre.y < imageRect.y || centre.x >= imageRect.x + imageRect.width ||
        centre.y >= imageRect.y + imageRect.height)
        return;

    const BcRegionBand bandOfWalks{acrossMinus, acrossPlus, alongMinus, alongPlus, d, e};
    const BcRegionBand::Totals band = columns ? bandOfWalks.measure(region, probability, strength, *columns)
                                              : bandOfWalks.measure(region, probability, strength);
    if (band.cells == 0 || bcLocationArea(*location) == 0.0f)
        return;
    // A sum of at most a few thousand bytes: the float holds it exactly, as it would each partial sum.
    const float bandMean = static_cast<float>(band.probability) / static_cast<float>(band.cells);
    if (static_cast<float>(minMeanProbability) > bandMean || (alongGrid && bandMean < kGridSpannedMinMeanProbability))
        return;
    const int meanStrength = band.strength / band.cells;
    location->setScore(bandMean / 255.0f);
    location->setLevel(meanStrength <= 0 ? 0 : meanStrength <= weakStrengthLimit ? 1 : meanStrength > mediumStrengthLimit ? 3 : 2);
    location->setMeanResponse(meanStrength);
    location->setMaxResponse(band.strongest);
    location->setKind(locationKind_);
    if (checkPolarityChanges_) {
        const uint64_t changes = polarityChanges(*location, codeAngle);
        if (changes < minPolarityChanges)
            return;
        location->setTransitionCount(changes);
    }
    if (alongGrid) {
        gridSpanned_->push_back(std::move(location));
        return;
    }
    claimRegion(region);
    output_->push_back(std::move(location));
}

const BcExtractLocationCandidates::CellDirection& BcExtractLocationCandidates::directionOf(Cell cell, int binCount) {
    CellDirection& direction = cellDirections_[cellIndex(cell)];
    if (direction.bin >= 0)
        return direction;
    const KbComputeAverageGradients::Entry& entry =
        averageGradients_.averageGradientAt(static_cast<uint64_t>(cell.x), static_cast<uint64_t>(cell.y));
    float angle = entry.angle < 0.0f ? entry.angle + kPi : entry.angle;
    int bin = 0;
    averageGradients_.angleToBin(angle, bin, binCount);
    direction = {angle, entry.weight, bin};
    return direction;
}

float BcExtractLocationCandidates::extentAcross(const std::vector<Cell>& region, Vec across) const {
    float low = INFINITY;
    float high = -INFINITY;
    for (const Cell& cell : region) {
        const float t = dot(toFloat(cell), across);
        low = std::min(low, t);
        high = std::max(high, t);
    }
    return (high - low + 1.0f) * cellSizeInInput_;
}

uint64_t BcExtractLocationCandidates::polarityChanges(const BcBarcodeLocation& location, float codeAngle) {
    const CountedLine line{location.getStartPoint(), location.getEndPoint(), codeAngle, 0};
    const auto same = [&line](const CountedLine& counted) {
        return counted.start == line.start && counted.end == line.end && counted.angle == line.angle;
    };
    const auto counted = std::find_if(countedLines_.begin(), countedLines_.end(), same);
    if (counted != countedLines_.end())
        return counted->changes;
    countedLines_.push_back(line);
    countedLines_.back().changes = countPolarityChanges(location, codeAngle);
    return countedLines_.back().changes;
}

uint64_t BcExtractLocationCandidates::countPolarityChanges(const BcBarcodeLocation& location, float codeAngle) const {
    const Vec start = toFloat(location.getStartPoint());
    const Vec end = toFloat(location.getEndPoint());
    const Vec span = end - start;
    const float length = std::sqrt(dot(span, span));
    if (length <= 0.0f)
        return 0;
    const Vec u = span * (1.0f / length);
    int remaining = static_cast<int>(std::ceil(length));
    const auto inside = [this](KbVector2<int> p) {
        return p.x >= searchArea.x && p.y >= searchArea.y && p.x < searchArea.x + searchArea.width &&
               p.y < searchArea.y + searchArea.height;
    };
    Vec pos = start;
    while (!inside(roundCell(pos)) && remaining > 0) {
        pos = pos + u;
        --remaining;
    }
    if (!inside(roundCell(pos)))
        return 0;
    const KbVector2<int> reached = roundCell(pos);
    uint64_t count = 0;
    bool havePolarity = false;
    bool previous = false;
    // Consecutive samples mostly fall in one gradient pixel, which shows no change.
    uint64_t lastX = UINT64_MAX;
    uint64_t lastY = UINT64_MAX;
    // The gradient pixel of sample k; false once the sample leaves the gradients.
    const auto pixelAt = [&](int k, uint64_t& gx, uint64_t& gy) {
        const int kx = floorToInt(static_cast<float>(k) * u.x - static_cast<float>(searchArea.x)) + reached.x;
        const int ky = floorToInt(static_cast<float>(k) * u.y - static_cast<float>(searchArea.y)) + reached.y;
        const int fx = floorToInt(static_cast<float>(kx) / inverseScale);
        const int fy = floorToInt(static_cast<float>(ky) / inverseScale);
        if (fx < 0 || fy < 0 || static_cast<uint64_t>(fx) >= gradients_->width || static_cast<uint64_t>(fy) >= gradients_->height)
            return false;
        gx = static_cast<uint64_t>(fx);
        gy = static_cast<uint64_t>(fy);
        return true;
    };
    // Each coordinate of the gradient pixel only ever moves one way as k grows: where the sample
    // a pixel's width ahead still lies in the same pixel, so do all samples before it.
    const int skip = std::max(0, static_cast<int>(inverseScale / std::max(std::abs(u.x), std::abs(u.y))) - 1);
    for (int k = 0; k <= remaining; ++k) {
        uint64_t gx = 0;
        uint64_t gy = 0;
        if (!pixelAt(k, gx, gy))
            break;
        if (gx == lastX && gy == lastY)
            continue;
        lastX = gx;
        lastY = gy;
        uint64_t aheadX = 0;
        uint64_t aheadY = 0;
        if (skip > 0 && k + skip <= remaining && pixelAt(k + skip, aheadX, aheadY) && aheadX == gx && aheadY == gy)
            k += skip;
        const float a = gradients_->at(gx, gy).angle;
        float relative = (a < 0.0f ? a + kPi : a) - codeAngle;
        while (relative < 0.0f)
            relative += kPi;
        while (relative > kPi)
            relative -= kPi;
        const float delta = relative > kPi / 2.0f ? kPi - relative : relative;
        if (delta > kAlignedTolerance)
            continue;
        const float difference = std::abs(a - codeAngle);
        const bool polarity = difference < kPi / 2.0f || static_cast<double>(difference) > 3.0 * 3.14159265358979 / 2.0;
        if (havePolarity && polarity != previous)
            ++count;
        previous = polarity;
        havePolarity = true;
    }
    return count;
}
