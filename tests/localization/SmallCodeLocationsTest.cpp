#include "localization/BcSmallCodeLocations.h"

#include "engine/BcBarcodeLocation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kCellsX = 8;
constexpr int kCellsY = 6;
constexpr int kWeak = 10;
// The mask's threshold, as the frame's two classes of cells would set it.
constexpr int kMasked = 40;
// Cells of 32 frame pixels from a search area at (100, 50).
constexpr float kCell = 32.0f;
constexpr KbVector2<int> kOrigin{100, 50};

struct StrongCell {
    KbVector2<int> cell;
    int strength;
};

// Weak cells but for the strong ones, each of probability 4 x its strength, in the mask from kMasked.
struct Cells {
    KbImageGray8U mask{kCellsX, kCellsY};
    KbImageGray8U probability{kCellsX, kCellsY};
    BcStrengthMatrix strength;

    explicit Cells(const std::vector<StrongCell>& strong) {
        mask.clear();
        probability.clear();
        strength.rowStride = kCellsY;
        strength.values.assign(kCellsX * kCellsY, kWeak);
        for (const StrongCell& s : strong) {
            mask.setPixel(s.cell.x, s.cell.y, s.strength >= kMasked ? 255 : 0);
            probability.setPixel(s.cell.x, s.cell.y, static_cast<uint8_t>(4 * s.strength));
            strength.values[static_cast<size_t>(s.cell.x * kCellsY + s.cell.y)] = static_cast<uint8_t>(s.strength);
        }
    }

    BcCellGrid2d grid() const { return {mask, probability, strength, kOrigin, kCell}; }
};

KbVector2<int> centreOf(KbVector2<int> cell) {
    return {kOrigin.x + static_cast<int>((static_cast<float>(cell.x) + 0.5f) * kCell),
            kOrigin.y + static_cast<int>((static_cast<float>(cell.y) + 0.5f) * kCell)};
}

std::vector<StrongCell> everyCellStrong() {
    std::vector<StrongCell> cells;
    for (int y = 0; y < kCellsY; ++y)
        for (int x = 0; x < kCellsX; ++x)
            cells.push_back({{x, y}, kMasked + (x * 7 + y * 5) % 20});
    return cells;
}

}  // namespace

// Which strong cells become small-code locations: those that stand out from most of their
// neighbours, strongest first, one per patch, none under a location found and at most as many
// as asked for.
TEST(SmallCodeLocations, CellsThatStandOutFromTheirNeighbours) {
    struct Case {
        std::string name;
        std::vector<StrongCell> strong;
        std::vector<std::shared_ptr<BcBarcodeLocation>> found;
        size_t maxCount;
        std::vector<KbVector2<int>> expected;
    };
    const auto over = [](KbVector2<int> cell) {
        return std::make_shared<BcBarcodeLocation>(KbAngle(0), centreOf(cell), KbVector2<int>{96, 96},
                                                   BcBarcodeLocation::kKind2d);
    };
    const std::vector<Case> cases = {
        {"a lone strong cell", {{{3, 2}, 60}}, {}, 2, {{3, 2}}},
        {"a code over a cell corner lights four cells: the strongest reads it",
         {{{3, 2}, 50}, {{4, 2}, 60}, {{3, 3}, 45}, {{4, 3}, 40}}, {}, 2, {{4, 2}}},
        {"a neighbour half as strong is lit too: four of them hide the cell",
         {{{3, 2}, 60}, {{2, 2}, 30}, {{4, 2}, 30}, {{3, 1}, 30}, {{3, 3}, 30}}, {}, 2, {}},
        {"noise lights every cell alike", everyCellStrong(), {}, 2, {}},
        {"a location found covers the cell", {{{3, 2}, 60}}, {over({3, 2})}, 2, {}},
        {"the strongest of three apart, as many as asked for",
         {{{1, 1}, 40}, {{6, 1}, 60}, {{3, 4}, 50}}, {}, 2, {{6, 1}, {3, 4}}},
        {"on the grid's edge five weak neighbours still tell", {{{3, 0}, 60}}, {}, 2, {{3, 0}}},
        {"in the grid's corner three cannot", {{{0, 0}, 60}}, {}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cells cells(c.strong);
        const auto locations = bcSmallCodeLocations(cells.grid(), c.found, c.maxCount);
        ASSERT_EQ(locations.size(), c.expected.size());
        for (size_t i = 0; i < locations.size(); ++i)
            EXPECT_EQ(locations[i]->getCenter(), centreOf(c.expected[i])) << i;
    }
}

// The square read is two cells wide about the cell, a 2D location scored by the cell's probability.
TEST(SmallCodeLocations, ASquareOfTwoCellsAboutTheCell) {
    const Cells cells({{{3, 2}, 60}});
    const auto locations = bcSmallCodeLocations(cells.grid(), {}, 1);
    ASSERT_EQ(locations.size(), 1u);
    const BcBarcodeLocation& location = *locations.front();
    EXPECT_EQ(location.kind(), BcBarcodeLocation::kKind2d);
    EXPECT_EQ(location.corner(0), (KbVector2<int>{kOrigin.x + 3 * 32 - 16, kOrigin.y + 2 * 32 - 16}));
    EXPECT_EQ(location.corner(2), (KbVector2<int>{kOrigin.x + 5 * 32 - 16, kOrigin.y + 4 * 32 - 16}));
    EXPECT_FLOAT_EQ(location.score(), 240.0f / 255.0f);
}
