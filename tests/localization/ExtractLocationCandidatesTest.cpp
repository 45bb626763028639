#include "localization/BcExtractLocationCandidates.h"

#include "engine/BcBarcodeLocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr float kPi = 3.1415927f;
constexpr uint64_t kBins = 10;
constexpr int kFinestCell = 8;

// Cell rectangle, inclusive of its first and exclusive of its last column and row.
struct Cells {
    int x0, y0, x1, y1;
};

// A working image of upright bars (gradients across them point along x, their sign
// flipping every 2 pixels), whose 1D probability step marked the given cells of one
// level as code cells. Working pixels are frame pixels.
class Level {
public:
    Level(int cellsX, int cellsY, int cellSize)
        : grid_(kBins + 1, static_cast<uint64_t>(cellsX), static_cast<uint64_t>(cellsY)),
          probability_(cellsX, cellsY), orientation_(cellsX, cellsY), mask_(cellsX, cellsY) {
        grid_.layout = KbHogLayout::Interleaved;
        grid_.cellSize = static_cast<uint64_t>(cellSize);
        for (uint64_t c = 0; c < grid_.cellCount(); ++c) {
            for (uint64_t k = 0; k <= kBins; ++k)
                grid_.value(c, k) = 0.0f;
            grid_.value(c, 0) = 1.0f;
            grid_.value(c, kBins) = 40.0f;
        }
        probability_.clear();
        orientation_.clear();
        mask_.clear();
    }

    void mark(const Cells& cells, uint8_t probability = 255) {
        for (int y = cells.y0; y < cells.y1; ++y)
            for (int x = cells.x0; x < cells.x1; ++x) {
                probability_.setPixel(x, y, probability);
                mask_.setPixel(x, y, 255);
            }
    }

    void feed(BcExtractLocationCandidates& extractor, uint8_t index, const BcStrengthMatrix& strength) const {
        extractor.setLevel(index, grid_, probability_, orientation_, mask_, strength);
    }

private:
    KbDescriptorHog grid_;
    KbImageGray8U probability_;
    KbImageGray8U orientation_;
    KbImageGray8U mask_;
};

// A frame of cellsX x cellsY finest cells and the extractor set up for 1D codes on it.
class Extraction {
public:
    Extraction(int cellsX, int cellsY, std::vector<uint16_t> cellSizes)
        : width_(cellsX * kFinestCell), height_(cellsY * kFinestCell) {
        gradients_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
        gradients_.width = static_cast<uint64_t>(width_);
        gradients_.height = static_cast<uint64_t>(height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                gradients_[static_cast<size_t>(y * width_ + x)] = {(x / 2) % 2 == 0 ? 0.0f : kPi, 40.0f};
        strength_.rowStride = cellsY;
        strength_.values.assign(static_cast<size_t>(cellsX * cellsY), 40);
        extractor.initializeDefault1dSettings();
        extractor.cellSizes = std::move(cellSizes);
        extractor.maxOrientationBinDistance = 2;
        extractor.minMeanProbability = 63;
        extractor.inverseScale = 1.0f;
        extractor.searchArea = {0, 0, width_, height_};
        extractor.imageRect = {0, 0, width_, height_};
        extractor.setInput(&gradients_, {cellsX, cellsY}, &found);
    }

    // Gives the pixels from column x0 on the gradient direction of the given sign.
    void setSign(int x0, int x1, bool positive) {
        for (int y = 0; y < height_; ++y)
            for (int x = x0; x < x1; ++x)
                gradients_[static_cast<size_t>(y * width_ + x)].angle = positive ? 0.0f : kPi;
    }

    // Extracts the level's candidates; the number found by this run.
    size_t run(const Level& level, uint8_t index) {
        const size_t before = found.size();
        level.feed(extractor, index, strength_);
        EXPECT_TRUE(extractor.hasValidInput());
        extractor.run();
        return found.size() - before;
    }

    // Gives every pixel the same gradient direction.
    void setAngle(float angle) {
        for (size_t i = 0; i < gradients_.size(); ++i)
            gradients_[i].angle = angle;
    }

    // The next frame: the gradients as they now are; small 2D regions spanned along the grid
    // go to spanned where asked.
    void nextFrame(bool spanSmallRegions = false) {
        extractor.setInput(&gradients_, {width_ / kFinestCell, height_ / kFinestCell}, &found,
                           spanSmallRegions ? &spanned : nullptr);
    }

    uint8_t claimAt(int finestX, int finestY) const { return extractor.claimImage()->getPixel(finestX, finestY); }

    BcExtractLocationCandidates extractor;
    BcExtractLocationCandidates::Locations found;
    BcExtractLocationCandidates::Locations spanned;

private:
    int width_;
    int height_;
    KbDescriptorGradient gradients_;
    BcStrengthMatrix strength_;
};

TEST(ExtractLocationCandidates, ACoarseLevelsCandidateClaimsItsCellsFromFinerLevels) {
    Extraction extraction(24, 16, {8, 16});
    Level coarse(12, 8, 16);
    coarse.mark({2, 2, 8, 5});
    ASSERT_GT(extraction.run(coarse, 1), 0u);
    // Coarse cell (2, 2) covers finest cells 4..5 x 4..5.
    EXPECT_EQ(extraction.claimAt(4, 4), 1);
    EXPECT_EQ(extraction.claimAt(5, 5), 1);
    EXPECT_EQ(extraction.claimAt(3, 4), 0);

    // At the finest level a region that reaches into the claimed cells yields
    // nothing, though most of it lies outside them; one apart from them is found.
    Level finest(24, 16, 8);
    finest.mark({14, 8, 23, 12});
    EXPECT_EQ(extraction.run(finest, 0), 0u);
    Level apart(24, 16, 8);
    apart.mark({4, 12, 14, 15});
    EXPECT_GT(extraction.run(apart, 0), 0u);
}

TEST(ExtractLocationCandidates, RegionsTallerThanLongNeedThirtyCells) {
    // Two cells across the bars, fifteen along them, one of them left out or not.
    for (const bool complete : {false, true}) {
        Extraction extraction(24, 40, {8, 16});
        Level coarse(12, 20, 16);
        coarse.mark({4, 2, 6, 16});
        coarse.mark({4, 16, complete ? 6 : 5, 17});
        EXPECT_EQ(extraction.run(coarse, 1) > 0, complete) << (complete ? 30 : 29) << " cells";
        // Dropped or kept, the region keeps finer levels out.
        EXPECT_EQ(extraction.claimAt(8, 4), 1);
    }
}

TEST(ExtractLocationCandidates, A1dCandidateNeedsSixPolarityChangesAlongItsMiddle) {
    // A region from x = 16 to 112 whose gradients keep one sign but for stripes that
    // flip it at 30, 40, 50, 60, 70 and, for six changes, 80.
    for (const int changes : {5, 6}) {
        Extraction extraction(16, 8, {8});
        extraction.setSign(0, 128, true);
        for (const int x : {30, 50})
            extraction.setSign(x, x + 10, false);
        extraction.setSign(70, changes == 6 ? 80 : 128, false);
        Level finest(16, 8, 8);
        finest.mark({2, 3, 14, 6});
        const size_t found = extraction.run(finest, 0);
        EXPECT_EQ(found > 0, changes == 6) << changes << " changes";
        for (const auto& location : extraction.found)
            EXPECT_EQ(location->transitionCount(), 6u);
    }
}

TEST(ExtractLocationCandidates, EachFrameCountsPolarityChangesOnItsOwnGradients) {
    // The same region on two frames: six changes on the first, five on the second.
    Extraction extraction(16, 8, {8});
    extraction.setSign(0, 128, true);
    for (const int x : {30, 50, 70})
        extraction.setSign(x, x + 10, false);
    Level finest(16, 8, 8);
    finest.mark({2, 3, 14, 6});
    EXPECT_GT(extraction.run(finest, 0), 0u);
    extraction.setSign(80, 128, false);
    extraction.nextFrame();
    EXPECT_EQ(extraction.run(finest, 0), 0u);
}

TEST(ExtractLocationCandidates, Every2dSeedSpansItsOwnFramesBlockWhole) {
    // A block of 20 x 13 cells, large enough for its seeds to take the region the first one
    // measured, then one of 8 x 4 cells inside it on the next frame, grown from each seed:
    // every seed spans its own frame's block whole and nothing of the other frame's.
    Extraction extraction(24, 16, {8});
    extraction.extractor.initializeDefault2dSettings();
    struct Case {
        Cells block;
        size_t seeds;  // every third cell of a row
        KbVector2<int> corners[4];
    };
    const Case cases[] = {
        {{2, 2, 22, 15}, 87, {{176, 120}, {16, 120}, {16, 16}, {176, 16}}},
        {{12, 8, 20, 12}, 10, {{160, 96}, {96, 96}, {96, 64}, {160, 64}}},
    };
    for (const Case& c : cases) {
        extraction.found.clear();
        extraction.nextFrame();
        Level finest(24, 16, 8);
        finest.mark(c.block);
        EXPECT_EQ(extraction.run(finest, 0), c.seeds);
        for (const auto& location : extraction.found)
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(location->corner(i), c.corners[i]) << "corner " << i;
    }
}

TEST(ExtractLocationCandidates, ASmall2dRegionWithoutADirectionIsSpannedAlongTheGrid) {
    // A code of two coarse cells a side, (6..7, 4..5), with one seed, (7, 4). At a diagonal
    // mean gradient the walks from the seed leave the region at their first step both ways:
    // the block goes whole, along the grid, to a list of its own, and leaves its cells to the
    // finer level, unless its cells are no likelier a code than texture's. Along the grid the
    // walks span it at its angle; without a list for them no region is spanned along the grid.
    const KbVector2<int> blockCorners[4] = {{128, 96}, {96, 96}, {96, 64}, {128, 64}};
    struct Case {
        float angle;
        bool span;
        uint8_t probability;
        size_t found;
        size_t spanned;
    };
    for (const Case& c : {Case{kPi / 4.0f, true, 255, 0, 1}, Case{3.0f * kPi / 4.0f, true, 255, 0, 1},
                          Case{kPi / 4.0f, true, 200, 0, 0}, Case{kPi / 4.0f, false, 255, 0, 0},
                          Case{0.0f, true, 255, 1, 0}}) {
        Extraction extraction(24, 16, {8, 16});
        extraction.extractor.initializeDefault2dSettings();
        extraction.setAngle(c.angle);
        extraction.nextFrame(c.span);
        Level coarse(12, 8, 16);
        coarse.mark({6, 4, 8, 6}, c.probability);
        EXPECT_EQ(extraction.run(coarse, 1), c.found) << c.angle << " " << c.span << " " << int(c.probability);
        ASSERT_EQ(extraction.spanned.size(), c.spanned) << c.angle << " " << c.span << " " << int(c.probability);
        EXPECT_EQ(extraction.claimAt(12, 8), c.found) << c.angle << " " << c.span << " " << int(c.probability);
        for (const auto& location : extraction.spanned)
            for (size_t i = 0; i < 4; ++i)
                EXPECT_EQ(location->corner(i), blockCorners[i]) << c.angle << " corner " << i;
    }
}

}  // namespace
