#include "localization/BcBarBlockChains.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Block {
    int column;
    int row;
    // The bars' angle; the orientation is the doubled angle's unit vector.
    float degrees;
};

struct JoinCase {
    const char* name;
    int columns;
    int rows;
    int reach;
    std::vector<Block> blocks;
    std::vector<std::vector<int>> chains;
};

// The chains of the case's blocks, set on a grid in the order the case lists them.
std::vector<std::vector<int>> joined(const JoinCase& c) {
    std::vector<KbVector2<float>> storage;
    BcBarOrientations grid(storage, size_t(c.columns * c.rows));
    for (const Block& block : c.blocks) {
        const float doubled = 2.0f * block.degrees * 3.14159265f / 180.0f;
        grid.set(size_t(block.row * c.columns + block.column), {std::cos(doubled), std::sin(doubled)});
    }
    return bcJoinBarBlocks(grid, c.columns, c.rows, c.reach);
}

// Blocks join where they lie within reach and their bars agree; the grid's rows do not run on
// into each other, however near their ends lie in memory.
TEST(BarBlockChains, JoinsAgreeingBlocksWithinReachOnly) {
    const std::vector<JoinCase> cases{
        {"a row's last block and the next row's first", 6, 3, 1, {{5, 0, 0}, {0, 1, 0}}, {{5}, {6}}},
        {"one row's first and last blocks", 6, 2, 1, {{0, 1, 0}, {5, 1, 0}}, {{6}, {11}}},
        {"the last column two rows apart", 4, 3, 1, {{3, 0, 0}, {3, 2, 0}}, {{3}, {11}}},
        {"a block below and left, within reach", 6, 3, 2, {{2, 0, 0}, {0, 1, 0}}, {{2, 6}}},
        {"a block below and right, within reach", 6, 3, 2, {{0, 0, 0}, {2, 1, 0}}, {{0, 8}}},
        {"beyond reach", 6, 3, 1, {{0, 0, 0}, {2, 1, 0}}, {{0}, {8}}},
        {"bars at right angles side by side", 6, 1, 1, {{1, 0, 0}, {2, 0, 90}}, {{1}, {2}}},
        {"bars 20 degrees apart side by side", 6, 1, 1, {{1, 0, 0}, {2, 0, 20}}, {{1, 2}}},
        {"two chains bridged by a later block", 5, 2, 1, {{0, 0, 0}, {2, 0, 0}, {1, 1, 0}}, {{0, 2, 6}}},
        // The bridged chain is listed by a block after its first, behind the other chain.
        {"two chains bridged across another", 5, 2, 1, {{0, 0, 0}, {1, 0, 90}, {2, 0, 0}, {1, 1, 0}},
         {{1}, {0, 2, 6}}},
        // Blocks are joined in the order of the grid, not in the order they were set.
        {"the same blocks set from the last", 5, 2, 1, {{1, 1, 0}, {2, 0, 0}, {1, 0, 90}, {0, 0, 0}},
         {{1}, {0, 2, 6}}},
    };
    for (const JoinCase& c : cases)
        EXPECT_EQ(joined(c), c.chains) << c.name;
}

// A grid shares its storage with the next frame's, perhaps of another size: what one
// frame set must not join blocks on the next.
TEST(BarOrientationsTest, StorageIsZeroAgainWhenAGridGoes) {
    std::vector<KbVector2<float>> storage;
    {
        BcBarOrientations first(storage, 12);
        first.set(3, {1.0f, 0.0f});
        first.set(4, {1.0f, 0.0f});
        first.set(11, {0.0f, 1.0f});
        EXPECT_EQ(bcJoinBarBlocks(first, 6, 2, 1), (std::vector<std::vector<int>>{{3, 4}, {11}}));
    }
    BcBarOrientations second(storage, 6);
    second.set(0, {1.0f, 0.0f});
    EXPECT_EQ(bcJoinBarBlocks(second, 6, 1, 1), (std::vector<std::vector<int>>{{0}}));
    for (size_t i = 1; i < storage.size(); ++i)
        EXPECT_EQ(kbSquaredLength(storage[i]), 0.0f) << i;
}

} // namespace
