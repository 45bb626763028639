#include "localization/BcSmallCodeLocations.h"

#include "base/KbAngle.h"
#include "base/KbGrayPixels.h"
#include "engine/BcBarcodeLocation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A cell stands out when at least five of its eight neighbours are less than half as strong:
// a small code over a corner of its cell lights the three cells beyond that corner as well.
// A neighbour beyond the grid's edge tells nothing and does not count.
constexpr int kMinWeakNeighbours = 5;
// A code smaller than a cell whose centre lies in the cell fits in the square of two cells
// about the cell's centre.
constexpr float kSideInCells = 2.0f;

struct Seed {
    KbVector2<int> cell;
    int strength;
};

bool standsOut(const BcCellGrid2d& grid, KbVector2<int> cell) {
    const int own = grid.strength.at(cell.x, cell.y);
    int weak = 0;
    for (int y = std::max(cell.y - 1, 0); y <= std::min(cell.y + 1, grid.mask.height() - 1); ++y)
        for (int x = std::max(cell.x - 1, 0); x <= std::min(cell.x + 1, grid.mask.width() - 1); ++x)
            if (2 * grid.strength.at(x, y) < own)
                ++weak;
    return weak >= kMinWeakNeighbours;
}

KbVector2<int> centreOf(const BcCellGrid2d& grid, KbVector2<int> cell) {
    return {grid.origin.x + static_cast<int>(std::lround((static_cast<float>(cell.x) + 0.5f) * grid.cellSize)),
            grid.origin.y + static_cast<int>(std::lround((static_cast<float>(cell.y) + 0.5f) * grid.cellSize))};
}

}  // namespace

std::vector<std::shared_ptr<BcBarcodeLocation>> bcSmallCodeLocations(
    const BcCellGrid2d& grid, const std::vector<std::shared_ptr<BcBarcodeLocation>>& found, size_t maxCount) {
    std::vector<Seed> seeds;
    for (int y = 0; y < grid.mask.height(); ++y) {
        const unsigned char* row = kbGrayRow(grid.mask, y);
        for (int x = 0; x < grid.mask.width(); ++x) {
            if (row[x] == 0 || !standsOut(grid, {x, y}))
                continue;
            const KbVector2<int> centre = centreOf(grid, {x, y});
            if (std::none_of(found.begin(), found.end(), [&centre](const std::shared_ptr<BcBarcodeLocation>& location) {
                    return location->quadrilateral().containsConvex(centre);
                }))
                seeds.push_back({{x, y}, grid.strength.at(x, y)});
        }
    }
    // Row by row, then strongest first: the same seeds give the same locations on every run.
    std::stable_sort(seeds.begin(), seeds.end(), [](const Seed& a, const Seed& b) { return a.strength > b.strength; });

    std::vector<std::shared_ptr<BcBarcodeLocation>> locations;
    std::vector<KbVector2<int>> taken;
    const int side = static_cast<int>(std::lround(kSideInCells * grid.cellSize));
    for (const Seed& seed : seeds) {
        if (taken.size() >= maxCount)
            break;
        // A code over the border of two cells leaves both strong: one location reads it.
        if (std::any_of(taken.begin(), taken.end(), [&seed](KbVector2<int> cell) {
                return std::abs(cell.x - seed.cell.x) <= 1 && std::abs(cell.y - seed.cell.y) <= 1;
            }))
            continue;
        taken.push_back(seed.cell);
        auto location = std::make_shared<BcBarcodeLocation>(KbAngle(0), centreOf(grid, seed.cell),
                                                            KbVector2<int>{side, side}, BcBarcodeLocation::kKind2d);
        location->setScore(static_cast<float>(kbGrayRow(grid.probability, seed.cell.y)[seed.cell.x]) / 255.0f);
        locations.push_back(std::move(location));
    }
    return locations;
}
