#include "readers/twod/qrcode/BcQrAlignmentGrid.h"

#include "QrTestImages.h"
#include "readers/twod/ZintDump.h"
#include "readers/twod/qrcode/Detector.h"
#include "readers/twod/qrcode/FinderPatternFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A 3 x 3 grid whose entries lie at the given x positions in every row.
BcQrAlignmentGrid gridWithColumns(std::initializer_list<float> xs, bool found = true) {
    BcQrAlignmentGrid grid(3, std::vector<BcQrAlignmentGridEntry>(3));
    for (size_t r = 0; r < 3; ++r) {
        size_t c = 0;
        for (const float x : xs) {
            grid[r][c].point = {x, 10.0f * float(r)};
            grid[r][c].found = found;
            ++c;
        }
    }
    return grid;
}

TEST(BcQrAlignmentGrid, APerfectlyRegularGridRanksBest) {
    const float regular = alignmentGridScore(gridWithColumns({0, 50, 100}));
    const float uneven = alignmentGridScore(gridWithColumns({0, 50, 103}));
    const float unmeasured = alignmentGridScore(gridWithColumns({0, 50, 100}, false));
    EXPECT_EQ(regular, 0);
    EXPECT_GT(uneven, regular);
    EXPECT_EQ(unmeasured, std::numeric_limits<float>::max());
    EXPECT_LT(uneven, unmeasured);
}

TEST(BcQrAlignmentGrid, SpacingsSkipMissingEntries) {
    // Entries 0 and 2 found, 1 missing: the one spacing per row is taken over
    // two cells, and a row needs three found entries to be compared at all.
    BcQrAlignmentGrid grid(4, std::vector<BcQrAlignmentGridEntry>(4));
    const float xs[] = {0, 40, 80, 120};
    for (size_t c = 0; c < 4; ++c) {
        grid[0][c].point = {xs[c], 0};
        grid[0][c].found = c != 1;
    }
    EXPECT_EQ(alignmentGridScore(grid), 0);
    grid[0][3].point.x = 130;
    EXPECT_GT(alignmentGridScore(grid), 0);
}

TEST(BcQrAlignmentGrid, CellsTakeTheirOwnCornersFirst) {
    BcQrAlignmentGrid grid(3, std::vector<BcQrAlignmentGridEntry>(3));
    for (size_t r = 0; r < 3; ++r)
        for (size_t c = 0; c < 3; ++c)
            grid[r][c] = {uint8_t(0), 6 + 16 * int(c), 6 + 16 * int(r), {3.0f * float(6 + 16 * c), 3.0f * float(6 + 16 * r)},
                          true};
    const auto h = cellHomography(1, 1, grid);
    ASSERT_TRUE(h);
    KbVector2<float> p{30.5f, 30.5f};
    h->mapPoint(p);
    // Entry points are taken as the centres of their cells.
    EXPECT_NEAR(p.x, 90, 1e-3);
    EXPECT_NEAR(p.y, 90, 1e-3);

    // With one corner missing the next ring supplies the fourth point.
    grid[2][2].found = false;
    const auto fallback = cellHomography(1, 1, grid);
    ASSERT_TRUE(fallback);
    KbVector2<float> q{30.5f, 30.5f};
    fallback->mapPoint(q);
    EXPECT_NEAR(q.x, 90, 1e-3);

    for (auto& row : grid)
        for (auto& entry : row)
            entry.found = false;
    EXPECT_FALSE(cellHomography(0, 0, grid));
}

// The symbol bowed like a label on a bottle: each column moved down by bow x sin(pi u / d)
// modules, which no single homography follows.
zxing::Ref<zxing::BitMatrix> renderBowed(const zxing::BitMatrix& modules, int side, float moduleSize, float bow) {
    zxing::Ref<zxing::BitMatrix> frame(new zxing::BitMatrix(side, side));
    const float d = float(modules.getWidth());
    const float origin = (float(side) - d * moduleSize) / 2;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float u = (float(x) + 0.5f - origin) / moduleSize;
            const float v = (float(y) + 0.5f - origin) / moduleSize - bow * std::sin(3.14159265f * u / d);
            const int mx = int(std::floor(u));
            const int my = int(std::floor(v));
            if (mx >= 0 && my >= 0 && mx < modules.getWidth() && my < modules.getHeight() && modules.get(mx, my))
                frame->set(x, y);
        }
    return frame;
}

int differingModules(const zxing::BitMatrix& a, const zxing::BitMatrix& b) {
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return std::numeric_limits<int>::max();
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            differing += a.get(x, y) != b.get(x, y);
    return differing;
}

// On a bowed symbol the alignment grid samples every module right where one homography
// through the finders misses many; the detector takes the grid's road.
TEST(BcQrAlignmentGrid, SamplesABowedSymbolThatOneHomographyCannot) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const auto modules = twodtest::zintMatrix("-b 58 --vers=10 -d 'Bowed like a label on a bottle'");
    const auto frame = renderBowed(*modules, 420, 6, 2.0f);

    zxing::qrcode::FinderPatternFinder finder(*frame);
    const auto info = finder.findThreePatterns();
    ASSERT_TRUE(info);
    zxing::qrcode::Detector detector(*frame);
    const float moduleSize =
        detector.calculateModuleSize(*(*info)->getTopLeft(), *(*info)->getTopRight(), *(*info)->getBottomLeft());
    const auto* version = zxing::qrcode::Version::getProvisionalVersionForDimension(zxing::qrcode::Detector::computeDimension(
        *(*info)->getTopLeft(), *(*info)->getTopRight(), *(*info)->getBottomLeft(), moduleSize));
    ASSERT_NE(version, nullptr);
    ASSERT_EQ(version->getVersionNumber(), 10);

    BcQrGridEstimate estimate = detector.prepareGridModel(**info, *version, moduleSize);
    const auto byGrid = sampleWithAlignmentGrid(estimate);
    ASSERT_TRUE(byGrid);
    EXPECT_EQ(differingModules(*(*byGrid)->getBits(), *modules), 0);
    const auto byHomography = estimate.sampleWithHomography();
    ASSERT_TRUE(byHomography);
    EXPECT_GT(differingModules(*(*byHomography)->getBits(), *modules), 50);

    const auto detected = detector.detect(true, false, nullptr);
    ASSERT_TRUE(detected);
    EXPECT_EQ(differingModules(*(*detected)->getBits(), *modules), 0);
}

}  // namespace
