/*
 * Checks how a list of cell sizes becomes a chain of reduction passes on the GPU and what the
 * resulting framebuffers hold. Each level continues from the passes of the level before, and a
 * mask marks the passes whose output is a requested level. The last two tests run the pipeline on
 * small textures and check the grid sizes and the bytes of a cell, where the orientation bins come
 * first and the magnitude follows.
 */
#include "GlTestContext.h"

#include "gpu/KbHogGlPipeline.h"

#include <gtest/gtest.h>

namespace {

// The factors multiply back to the cell size, and 1 has none. 9 stays whole even as the rest of
// 18, whereas 4 stays whole only on its own and is split within 8, 12 and 60.
TEST(GpuHogPipeline, FactorsOfACellSize) {
    const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> cases = {
        {1, {}}, {2, {2}}, {4, {4}}, {6, {2, 3}}, {8, {2, 2, 2}}, {9, {9}}, {12, {2, 2, 3}}, {18, {2, 9}}, {49, {49}},
        {25, {25}}, {60, {2, 2, 3, 5}}, {97, {97}}};
    for (const auto& [n, factors] : cases)
        EXPECT_EQ(kbFactorize(n), factors) << n;
}

// The passes are reduction factors, and outputs has one flag per pass, set where the product so
// far equals a requested level.
struct ChainCase {
    std::vector<uint16_t> levels;
    std::vector<uint64_t> passes;
    std::vector<bool> outputs;
};

TEST(GpuHogPipeline, LevelsBecomeAChainOfPasses) {
    KV_REQUIRE_GL_CONTEXT();
    // For {2, 4, 24} the factors 2, 2, 2, 3 give cell sizes 2, 4, 8 and 24; 8 was not requested,
    // so its flag is false. A usable level is a larger multiple of the one before: {8, 8} does not
    // grow, 12 is not a multiple of 8, and a leading 1 needs no pass.
    const std::vector<ChainCase> cases = {
        {{8}, {2, 2, 2}, {false, false, true}},
        {{4}, {4}, {true}},
        {{12}, {2, 2, 3}, {false, false, true}},
        {{6}, {2, 3}, {false, true}},
        {{8, 16}, {2, 2, 2, 2}, {false, false, true, true}},
        {{2, 4, 24}, {2, 2, 2, 3}, {true, true, false, true}},
        // Lists no chain can follow give no passes.
        {{1, 8}, {}, {}},
        {{8, 8}, {}, {}},
        {{8, 12}, {}, {}},
        {{}, {}, {}},
    };
    for (const ChainCase& c : cases) {
        // Construction goes through even with an unusable list; the failure shows as empty factors
        // and an empty mask.
        const KbHogGlPipeline pipeline(gltest::context(), c.levels, 10);
        EXPECT_EQ(pipeline.passFactors(), c.passes) << testing::PrintToString(c.levels);
        EXPECT_EQ(pipeline.outputMask(), c.outputs) << testing::PrintToString(c.levels);
    }
}

struct GridCase {
    std::vector<uint16_t> levels;
    uint16_t bins;
    int width;
    int height;
    // Per result: cells per row, cell rows, cell size, texture width.
    std::vector<std::array<uint64_t, 4>> grids;
};

TEST(GpuHogPipeline, GridSizesOfEveryResult) {
    KV_REQUIRE_GL_CONTEXT();
    // Partial cells count: 161 pixels in cells of 2 give 81 per row, and 120 in cells of 16 give 8
    // rows. Ten bins and the magnitude take 11 bytes, hence three RGBA texels per cell and a
    // texture width of 81 * 3 = 243.
    const std::vector<GridCase> cases = {
        {{2}, 10, 161, 120, {{81, 60, 2, 243}}},
        {{8, 16}, 10, 160, 120, {{20, 15, 8, 60}, {10, 8, 16, 30}}},
    };
    for (const GridCase& c : cases) {
        KbHogGlPipeline pipeline(gltest::context(), c.levels, c.bins);
        auto input = gltest::rgbaTexture(c.width, c.height,
                                         std::vector<uint8_t>(static_cast<size_t>(c.width * c.height * 4), 0));
        std::vector<std::shared_ptr<KbFramebufferHog>> results;
        ASSERT_TRUE(pipeline.run(*input, results));
        ASSERT_EQ(results.size(), c.grids.size());
        for (size_t i = 0; i < results.size(); ++i) {
            const KbFramebufferHog& hog = *results[i];
            ASSERT_TRUE(hog.framebuffer);
            EXPECT_EQ((std::array{hog.cellsPerRow, hog.cellRows, hog.cellSize,
                                  static_cast<uint64_t>(hog.framebuffer->width())}),
                      c.grids[i]) << c.width << " level " << i;
            EXPECT_EQ(static_cast<uint64_t>(hog.framebuffer->height()), hog.cellRows);
            EXPECT_EQ(hog.binCount, c.bins);
        }
    }
}

TEST(GpuHogPipeline, TheMagnitudeFollowsTheBinsAndFillsTheLastAlpha) {
    KV_REQUIRE_GL_CONTEXT();
    // Every pixel: orientation 0, weight 200/255, so bin 0 takes everything.
    std::vector<uint8_t> texels(4 * 4 * 4, 0);
    for (size_t i = 0; i < texels.size(); i += 4)
        texels[i + 1] = 200;
    auto input = gltest::rgbaTexture(4, 4, texels);
    // The counts cover different fillings of the last texel. With 7 bins the magnitude is byte 7,
    // which is also the last alpha; with 10 it is byte 10, and the last alpha, byte 11, repeats
    // it.
    for (const uint16_t bins : {7, 8, 10}) {
        KbHogGlPipeline pipeline(gltest::context(), {4}, bins);
        std::vector<std::shared_ptr<KbFramebufferHog>> results;
        ASSERT_TRUE(pipeline.run(*input, results));
        const std::vector<uint8_t> cell = gltest::readBack(*results[0]->framebuffer);
        ASSERT_EQ(cell.size(), 4 * KbFramebufferHog::texelsPerCell(bins));
        // Bin 0 reads 255 and not 200, so a bin holds its share of the cell's weight, while the
        // magnitude keeps the 200.
        EXPECT_EQ(cell[0], 255) << bins;
        for (uint16_t k = 1; k < bins; ++k)
            EXPECT_EQ(cell[k], 0) << bins << " bin " << k;
        EXPECT_EQ(cell[bins], 200) << bins;
        EXPECT_EQ(cell.back(), 200) << bins;
    }
}

}  // namespace
