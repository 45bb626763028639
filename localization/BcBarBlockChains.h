#pragma once

#include "base/KbVector2.h"

#include <memory>
#include <vector>

class BcBarcodeLocation;

// A row of bars as a rectangle in frame pixels.
struct BcBarChain {
    KbVector2<float> centre;
    // Across the bars, which is the way the code reads.
    KbVector2<float> along;
    float length = 0;
    float height = 0;

    bool holds(KbVector2<float> point) const;
    // The 1D location of the rectangle, reading along it.
    std::shared_ptr<BcBarcodeLocation> location() const;
};

// Groups blocks of bars into chains whose orientations agree. Blocks lie row by row on a
// grid of columns x rows; a block's orientation is the unit vector of the doubled angle of
// its gradients, zero where it holds no bars. Blocks up to reach grid steps apart join one
// chain. Each chain is a list of block indices.
std::vector<std::vector<int>> bcJoinBarBlocks(const std::vector<KbVector2<float>>& orientations, int columns, int rows,
                                              int reach);
