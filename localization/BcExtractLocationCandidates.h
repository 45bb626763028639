#pragma once

#include "base/KbGrayPixels.h"
#include "base/KbIAlgorithm.h"
#include "base/KbImageGray8U.h"
#include "base/KbRectangle.h"
#include "base/KbVector2.h"
#include "imaging/KbComputeAverageGradients.h"
#include "imaging/KbDescriptorGradient.h"
#include "imaging/KbDescriptorHog.h"
#include "localization/BcHogProbabilityImages.h"
#include "localization/BcRegionColumns.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class BcBarcodeLocation;

// Grows code regions from the seed cells of one level's candidate mask and turns
// each region that is large, probable and (for 1D codes) striped enough into a
// location in input-image pixels. One algorithm for both kinds; the settings and
// two predicates tell them apart.
class BcExtractLocationCandidates : public KbIAlgorithm {
public:
    using Locations = std::vector<std::shared_ptr<BcBarcodeLocation>>;
    using Cell = KbVector2<int>;

    BcExtractLocationCandidates();

    void initializeDefault1dSettings();
    void initializeDefault2dSettings();

    // Settings the localizer writes.
    bool padCandidates = false;
    uint64_t maxOrientationBinDistance = 0;
    int32_t minMeanProbability = -1;
    int32_t angleStepDegrees = 5;
    uint64_t minPolarityChanges = 6;
    int32_t weakStrengthLimit = 13;
    int32_t mediumStrengthLimit = 30;
    uint64_t minRegionCells = 0;
    KbRectangle<int> imageRect;
    std::vector<uint16_t> cellSizes;
    float inverseScale = -1.0f;
    KbRectangle<int> searchArea;

    // Binds the frame's gradients and the list that receives the candidates, and
    // clears the claims of the previous frame. Small 2D regions whose code angle spans
    // nothing go to gridSpanned, spanned along the grid, where one is given.
    bool setInput(const KbDescriptorGradient* gradients, KbVector2<int> finestGridSize, Locations* output,
                  Locations* gridSpanned = nullptr);
    void setLevel(uint8_t level, const KbDescriptorHog& grid, const KbImageGray8U& probability,
                  const KbImageGray8U& orientation, const KbImageGray8U& candidateMask,
                  const BcStrengthMatrix& strength);

    bool hasValidInput() const override;
    bool hasValidParameters() const override { return true; }
    // Tries every third cell of the level as a seed, then, for 1D codes, the strong
    // cells no region took in; always true.
    bool run() override;

    const std::shared_ptr<KbImageGray8U>& claimImage() const { return claimImage_; }

private:
    struct Ends {
        KbVector2<float> across[2];  // A-, A+
        KbVector2<float> along[2];   // B-, B+
    };

    struct CellDirection {
        float angle;
        float weight;
        int bin;
    };

    void extractCandidate(Cell seed);
    // Builds, tests and records the location that the walks from the seed span over the region,
    // given each of its cells' probability and strength, and for a shared region its columns.
    void locateCandidate(Cell seed, int seedBin, const std::vector<Cell>& region, const int32_t* probability,
                         const int32_t* strength, const BcRegionColumns* columns, float codeAngle);
    // Each cell's probability and strength into regionProbability_ and regionStrength_.
    void gatherCellValues(const std::vector<Cell>& region);
    // Keeps a measured 2D region for the later seeds that lie in it.
    void shareRegion(const std::vector<Cell>& region, float codeAngle, bool probable);
    // Whether the cell may join a region grown from a seed of that bin. Inline, as the two below: the
    // walks of every region's growth ask it at each step.
    bool qualifies(int seedBin, Cell cell) const {
        if (!inGrid(cell) || kbGrayRow(*candidateMask_, cell.y)[cell.x] == 0)
            return false;
        if (!growWithinSeedOrientation_)
            return true;
        // Bins of the level lie below n, so the distance around the half turn is at most n / 2:
        // no division, which would be the dearest step of every walk.
        const int n = orientationBins_;
        int d = std::abs(seedBin - kbGrayRow(*orientation_, cell.y)[cell.x]);
        if (d > n / 2)
            d = n - d;
        return static_cast<uint64_t>(d) < maxOrientationBinDistance;
    }
    // Marks the region grown from the seed with the current region's number; sortRegion lists it.
    void growRegion(Cell seed, int seedBin, float seedAngle) const;
    void growAlongLine(KbVector2<float> start, KbVector2<float> step, int seedBin) const;
    // Marks a cell into the current region and its bounding box.
    void addToRegion(Cell cell) const {
        uint32_t& stamp = stampOf(cell);
        if (stamp == currentRegion_)
            return;
        stamp = currentRegion_;
        ++regionCells_;
        regionMin_ = {std::min(regionMin_.x, cell.x), std::min(regionMin_.y, cell.y)};
        regionMax_ = {std::max(regionMax_.x, cell.x), std::max(regionMax_.y, cell.y)};
    }
    // The current region's cells ordered by column, then row.
    void sortRegion(std::vector<Cell>& region) const;
    KbVector2<float> walkToRegionEnd(Cell seed, KbVector2<float> step, int seedBin) const;
    // The cell tests below run at every step of every region's growth: inline.
    bool isClaimed(Cell cell) const { return claimedByCoarser_[cellIndex(cell)] != 0; }
    // The cell's mean gradient direction and its bin among binCount.
    const CellDirection& directionOf(Cell cell, int binCount);
    // Marks the cells a coarser level's region claimed. Only those count as claimed, and a
    // region of this level claims for finer levels only, so the marks hold for the whole run.
    void markCoarserClaims();
    uint32_t& stampOf(Cell cell) const { return regionStamp_[cellIndex(cell)]; }
    size_t cellIndex(Cell cell) const {
        return static_cast<size_t>(cell.y) * static_cast<size_t>(candidateMask_->width()) + static_cast<size_t>(cell.x);
    }
    // Whether a region of the current level took the cell in.
    bool visited(Cell cell) const;
    // Leaves a region too small to judge unvisited: walks from a short row's end cell
    // can leave it after two cells, and seeded from its middle the row holds together.
    void forgetRegion(const std::vector<Cell>& region) const;
    // The region's extent across the bars over all its cells, in input-image pixels:
    // the walks through the seed miss cells of a short code turned off the grid.
    float extentAcross(const std::vector<Cell>& region, KbVector2<float> across) const;
    void claimRegion(const std::vector<Cell>& region);
    uint64_t countPolarityChanges(const BcBarcodeLocation& location, float codeAngle) const;
    // The count for the location's middle line, counted once per frame's gradients: the seeds of
    // one code mostly grow regions whose locations share that line.
    uint64_t polarityChanges(const BcBarcodeLocation& location, float codeAngle);
    bool inGrid(Cell cell) const {
        return cell.x >= 0 && cell.y >= 0 && cell.x < candidateMask_->width() && cell.y < candidateMask_->height();
    }

    int32_t locationKind_ = 0;
    // 1D regions take in only cells whose orientation lies near the seed's; 2D regions
    // take in every candidate cell.
    bool growWithinSeedOrientation_ = false;
    std::function<bool(const KbVector2<int>&)> shapePredicate_;
    int angleFold_ = 0;
    bool checkPolarityChanges_ = false;
    bool seedUnreachedCells_ = false;
    KbComputeAverageGradients averageGradients_;
    std::shared_ptr<KbImageGray8U> claimImage_;

    const KbDescriptorGradient* gradients_ = nullptr;
    Locations* output_ = nullptr;
    Locations* gridSpanned_ = nullptr;
    uint8_t level_ = 0;
    int orientationBins_ = 0;
    int levelRatio_ = 0;
    float cellSizeInInput_ = -1.0f;
    const KbImageGray8U* probability_ = nullptr;
    const KbImageGray8U* orientation_ = nullptr;
    const KbImageGray8U* candidateMask_ = nullptr;
    const BcStrengthMatrix* strength_ = nullptr;
    // Per cell of the level, the number of the last region that took it in: walks
    // cross the same cells many times, and a region keeps each cell once.
    mutable std::vector<uint32_t> regionStamp_;
    // Per cell of the level, whether a coarser level claimed it.
    std::vector<uint8_t> claimedByCoarser_;
    // The region being judged and its cells' histogram of directions: kept, so that the many
    // seeds of a noisy frame allocate nothing.
    std::vector<Cell> region_;
    // Per cell of the level, its direction once a region judged it (bin -1 before): the
    // regions grown from the seeds of one patch judge its cells again and again.
    std::vector<CellDirection> cellDirections_;
    std::vector<float> histogram_;
    // The probability and strength of each cell of the region being located, in its order.
    std::vector<int32_t> regionProbability_;
    std::vector<int32_t> regionStrength_;
    // A 2D region grows much alike from any of its cells, as no orientation limits it: the
    // seeds inside a large measured region take its cells and code angle instead of growing it
    // again, which on noise and texture cost a region's worth of work per seed.
    struct SharedRegion {
        std::vector<Cell> cells;
        // Each cell's probability and strength where the region is probable, else empty.
        std::vector<int32_t> probability;
        std::vector<int32_t> strength;
        // Empty where the region is not probable.
        BcRegionColumns columns;
        float codeAngle;
        bool probable;
    };
    std::vector<SharedRegion> sharedRegions_;
    // Per cell of the level, the index of the shared region holding it, -1 for none.
    std::vector<int32_t> sharedRegionOf_;
    struct CountedLine {
        KbVector2<int> start;
        KbVector2<int> end;
        float angle;
        uint64_t changes;
    };
    // The lines polarityChanges counted on the current gradients.
    std::vector<CountedLine> countedLines_;
    uint32_t currentRegion_ = 0;
    // The current region's bounding box in cells, inclusive, and its number of cells.
    mutable Cell regionMin_;
    mutable Cell regionMax_;
    mutable size_t regionCells_ = 0;
};
