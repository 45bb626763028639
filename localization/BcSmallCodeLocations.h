#pragma once

#include "base/KbImageGray8U.h"
#include "base/KbVector2.h"
#include "localization/BcHogProbabilityImages.h"

#include <cstddef>
#include <memory>
#include <vector>

class BcBarcodeLocation;

// One level's 2D cell images and where its cells lie in the frame.
struct BcCellGrid2d {
    // Non-zero for the cells strong enough to lie in a 2D code.
    const KbImageGray8U& mask;
    const KbImageGray8U& probability;
    const BcStrengthMatrix& strength;
    // The search area's corner and a cell's side, in frame pixels.
    KbVector2<int> origin;
    float cellSize;
};

// 2D locations for codes smaller than a cell. Such a code fills too little of any cell for
// a block of strong cells to show it, so the regions grown from blocks pass it by; but it
// leaves its cell much stronger than most cells around, where texture, noise and larger
// codes light their neighbours alike. Of the strong cells that stand out so and that no
// location found covers, the strongest, at most maxCount and no two side by side, each as
// a square of two cells about the cell's centre, scored by the cell's probability.
std::vector<std::shared_ptr<BcBarcodeLocation>> bcSmallCodeLocations(
    const BcCellGrid2d& grid, const std::vector<std::shared_ptr<BcBarcodeLocation>>& found, size_t maxCount);
