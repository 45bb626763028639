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

// The orientations of a grid of blocks, zero but where set, in a thread's storage kept
// from frame to frame: zeroing a frame's grid costs more than the few blocks of bars set
// on it, so each grid zeroes again only what it set when it goes. The storage may be
// longer than the grid; one grid at a time uses it.
class BcBarOrientations {
public:
    BcBarOrientations(std::vector<KbVector2<float>>& storage, size_t count);
    ~BcBarOrientations();
    BcBarOrientations(const BcBarOrientations&) = delete;
    BcBarOrientations& operator=(const BcBarOrientations&) = delete;

    void set(size_t block, KbVector2<float> orientation);
    const std::vector<KbVector2<float>>& all() const { return storage_; }
    // The blocks set, in the order they were set.
    const std::vector<size_t>& setBlocks() const { return set_; }

private:
    std::vector<KbVector2<float>>& storage_;
    std::vector<size_t> set_;
};

// Groups blocks of bars into chains whose orientations agree. Blocks lie row by row on a
// grid of columns x rows; a block's orientation is the unit vector of the doubled angle of
// its gradients, zero where it holds no bars. Blocks up to reach grid steps apart join one
// chain. Each chain is a list of block indices. Only the blocks set are visited, in the
// order of their indices whatever the order they were set in: a frame's grid holds few
// bars, and visiting every block costs more than joining them. Orientations past the grid
// are not read.
std::vector<std::vector<int>> bcJoinBarBlocks(const BcBarOrientations& orientations, int columns, int rows, int reach);
