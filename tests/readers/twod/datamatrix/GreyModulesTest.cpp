#include "readers/twod/datamatrix/DataMatrixSymbols.h"
#include "readers/twod/datamatrix/GreyModules.h"
#include "readers/twod/ProjectiveTransform.h"

#include "base/KbImageGray8U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using zxing::BitMatrix;
using zxing::Ref;
using namespace zxing::datamatrix;

namespace {

// The symbol at `pitch` pixels a module from (originX, originY), each pixel the mean of its area
// (so that modules of a pixel and a half blur into each other), on a surface lit from 220 on the
// left to 110 on the right, the finder's colour a third as bright; `inverted` swaps the colours.
KbImageGray8U greySymbol(const BitMatrix& symbol, float pitch, float originX, float originY, bool inverted) {
    const int width = int(std::ceil(originX + pitch * float(symbol.getWidth()))) + 6;
    const int height = int(std::ceil(originY + pitch * float(symbol.getHeight()))) + 6;
    KbImageGray8U image(width, height);
    constexpr int sub = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float surface = 220 - 110 * float(x) / float(width - 1);
            float sum = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const float u = (float(x) + (float(sx) + 0.5f) / sub - originX) / pitch;
                    const float v = (float(y) + (float(sy) + 0.5f) / sub - originY) / pitch;
                    const bool inside = u >= 0 && v >= 0 && u < float(symbol.getWidth()) &&
                                        v < float(symbol.getHeight());
                    const bool finderColour = inside && symbol.get(int(u), int(v));
                    sum += finderColour != inverted ? surface / 3 : surface;
                }
            image.setPixel(x, y, uint8_t(std::lround(sum / (sub * sub))));
        }
    return image;
}

} // namespace

// The module centres lie in a binarized copy of a region of the grey image, enlarged and inside a
// margin; each is read back from the grey where light falls off across the symbol and light
// modules between dark ones come out barely lighter than those.
TEST(DataMatrixGreyModules, ReadsMergedModulesUnderUnevenLightThroughTheRegionsScaleAndMargin) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=10 -d Grid");
    ASSERT_FALSE(symbol.empty());
    const int columns = symbol->getWidth();
    const int rows = symbol->getHeight();
    struct Case {
        int scale;
        int margin;
        KbRectangle<int> region;
        bool inverted;
    };
    const Case cases[] = {{1, 0, {0, 0, 70, 70}, false},
                          {1, 8, {3, 5, 60, 60}, false},
                          {2, 8, {4, 2, 60, 60}, false},
                          {2, 8, {4, 2, 60, 60}, true}};
    constexpr float pitch = 1.5f;
    constexpr float originX = 9.3f;
    constexpr float originY = 7.6f;
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + " margin " + std::to_string(c.margin) +
                     (c.inverted ? " inverted" : ""));
        const KbImageGray8U image = greySymbol(*symbol, pitch, originX, originY, c.inverted);
        // Symbol point (u, v), v counted up from the bottom, in the matrix's coordinates.
        const auto matrixX = [&](float u) {
            return float(c.margin) + float(c.scale) * (originX + u * pitch - float(c.region.x));
        };
        const auto matrixY = [&](float v) {
            return float(c.margin) + float(c.scale) * (originY + (float(rows) - v) * pitch - float(c.region.y));
        };
        const float w = float(columns);
        const float h = float(rows);
        DataMatrixCandidate candidate;
        candidate.version = Version::getVersionForDimensions(rows, columns);
        ASSERT_NE(candidate.version, nullptr);
        candidate.inverted = c.inverted;
        SamplingBlock block{0, rows - 1, columns, rows, zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
                                                            0, 0, w, 0, w, h, 0, h, matrixX(0), matrixY(0), matrixX(w),
                                                            matrixY(0), matrixX(w), matrixY(h), matrixX(0), matrixY(h)),
                            {}, {}};
        for (int j = 0; j < columns; ++j)
            block.xCentres.push_back(float(j) + 0.5f);
        for (int k = 0; k < rows; ++k)
            block.yCentres.push_back(float(k) + 0.5f);
        candidate.blocks.push_back(block);
        BitMatrix bits(columns, rows);
        const BcGrayView view{&image, {float(c.region.x), float(c.region.y)}, 1.0f / float(c.scale)};
        ASSERT_TRUE(sampleGreyModules(candidate, view, c.margin, bits));
        int wrong = 0;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                wrong += bits.get(x, y) != symbol->get(x, y);
        EXPECT_EQ(wrong, 0);
    }
}

// A grid fitted a third of a module off the symbol, in a different direction in each data region,
// reads the merged modules of a pixel and a half at their neighbours' centres: the reading must
// find each region's true centres.
TEST(DataMatrixGreyModules, FindsEachRegionsModulesWhereTheFittedGridIsAFractionOfAModuleOff) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=10 -d Grid");
    ASSERT_FALSE(symbol.empty());
    const int columns = symbol->getWidth();
    const int rows = symbol->getHeight();
    constexpr float pitch = 1.5f;
    constexpr float originX = 9.3f;
    constexpr float originY = 7.6f;
    const KbImageGray8U image = greySymbol(*symbol, pitch, originX, originY, false);
    const float w = float(columns);
    const float h = float(rows);
    DataMatrixCandidate candidate;
    candidate.version = Version::getVersionForDimensions(rows, columns);
    ASSERT_NE(candidate.version, nullptr);
    const int regionColumns = candidate.version->getDataRegionSizeColumns() + 2;
    const int regionRows = candidate.version->getDataRegionSizeRows() + 2;
    ASSERT_GT(columns / regionColumns * (rows / regionRows), 1);
    // Block frame (u, v), v up from the bottom, to picture points.
    const auto toPicture = zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, w, 0, w, h, 0, h, originX, originY + h * pitch, originX + w * pitch, originY + h * pitch,
        originX + w * pitch, originY, originX, originY);
    const KbVector2<float> offsets[] = {{0.33f, 0.0f}, {-0.3f, 0.3f}, {0.0f, -0.33f}, {0.3f, 0.3f}};
    for (int top = 0, region = 0; top < rows; top += regionRows)
        for (int left = 0; left < columns; left += regionColumns, ++region) {
            const KbVector2<float> off = offsets[region % 4];
            SamplingBlock block{left, top + regionRows - 1, regionColumns, regionRows, toPicture, {}, {}};
            for (int j = 0; j < regionColumns; ++j)
                block.xCentres.push_back(float(left + j) + 0.5f + off.x);
            for (int k = 0; k < regionRows; ++k)
                block.yCentres.push_back(float(rows - top - regionRows + k) + 0.5f + off.y);
            candidate.blocks.push_back(block);
        }
    BitMatrix bits(columns, rows);
    std::vector<float> centreGreys;
    ASSERT_TRUE(sampleGreyModules(candidate, {&image, {0, 0}, 1}, 0, bits, &centreGreys));
    ASSERT_TRUE(sampleGreyModulesAtBestOffsets(candidate, {&image, {0, 0}, 1}, 0, centreGreys, bits));
    int wrong = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            wrong += bits.get(x, y) != symbol->get(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST(DataMatrixGreyModules, NeedsAnImageWithContrast) {
    DataMatrixCandidate candidate;
    candidate.version = Version::getVersionForDimensions(10, 10);
    ASSERT_NE(candidate.version, nullptr);
    candidate.blocks.push_back({0, 9, 10, 10,
                                zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
                                    0, 0, 10, 0, 10, 10, 0, 10, 0, 0, 20, 0, 20, 20, 0, 20),
                                {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f},
                                {0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f, 8.5f, 9.5f}});
    BitMatrix bits(10, 10);
    const std::vector<float> flatGreys(100, 128.0f);
    EXPECT_FALSE(sampleGreyModules(candidate, {}, 0, bits));
    EXPECT_FALSE(sampleGreyModulesAtBestOffsets(candidate, {}, 0, flatGreys, bits));
    KbImageGray8U flat(24, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            flat.setPixel(x, y, 128);
    EXPECT_FALSE(sampleGreyModules(candidate, {&flat, {0, 0}, 1}, 0, bits));
    EXPECT_FALSE(sampleGreyModulesAtBestOffsets(candidate, {&flat, {0, 0}, 1}, 0, flatGreys, bits));
}
