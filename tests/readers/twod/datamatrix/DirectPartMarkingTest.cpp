/*
 * Checks that a direct-part-marking stage turns a gray image into a pool of binarized matrices in
 * which the Data Matrix reader finds symbols that two plain binarizations lose. A stage is
 * configured with a mode and an inversion flag, told the region size, then prepared with the image
 * and a region of that size, after which levels() holds the matrices. The helpers hand matrices to
 * one reader in order until one decodes. Other tests cover the pool's size, its reuse for a
 * smaller region and refused input.
 */
#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "readers/twod/BcGlobalHistogramBinarizer.h"
#include "readers/twod/BcLocationAwareBinarizer.h"
#include "readers/twod/datamatrix/BcDirectPartMarkingStage.h"
#include "readers/twod/datamatrix/DataMatrixReader.h"
#include "readers/twod/datamatrix/DataMatrixSymbols.h"

#include <gtest/gtest.h>

using zxing::BitMatrix;
using zxing::Ref;

namespace {

// Stops at the first matrix that decodes, so a single readable one in the pool is enough.
std::string readFirst(const std::vector<BitMatrix>& matrices) {
    BcActiveSymbologyManager manager;
    manager.setSymbologyEnabled(BcSymbology::dataMatrix, true);
    manager.symbologySettings().at(uint32_t(BcSymbology::dataMatrix));
    Ref<zxing::datamatrix::DataMatrixReader> reader(new zxing::datamatrix::DataMatrixReader(manager));
    reader->localizationMode = 2;
    for (const BitMatrix& matrix : matrices) {
        const Ref<zxing::Result> result = reader->decode(matrix);
        if (!result.empty())
            return result->getText()->getText();
    }
    return "<none>";
}

std::string readPool(const BcDirectPartMarkingStage& stage) {
    return readFirst(stage.levels());
}

// What the 2D reader's plain binarizations make of the image.
std::string readPlain(const KbIImage& image) {
    std::vector<BitMatrix> matrices(2);
    const KbRectangle<int> all{0, 0, image.width(), image.height()};
    zxing::BcLocationAwareBinarizer().binarize(image, all, matrices[0]);
    BcGlobalHistogramBinarizer().binarize(image, all, matrices[1]);
    return readFirst(matrices);
}

} // namespace

TEST(DirectPartMarking, PoolHoldsOneMatrixPerCombination) {
    struct Case {
        int mode;
        bool inverted;
        size_t matrices;
    };
    // Inversion doubles the pool in modes 1 and 2 (48 to 96, 10 to 20), while mode 3 holds 192
    // either way. No prepare comes first, so configure alone must size the pool.
    for (const Case& c : {Case{1, false, 48}, Case{1, true, 96}, Case{2, false, 10}, Case{2, true, 20},
                          Case{3, false, 192}, Case{3, true, 192}}) {
        BcDirectPartMarkingStage stage;
        stage.configure(c.mode, c.inverted);
        EXPECT_EQ(stage.levels().size(), c.matrices) << c.mode << " " << c.inverted;
    }
    BcDirectPartMarkingStage off;
    // The region fits the image and matches the size set, which leaves the mode as the reason for
    // the refusal.
    for (const int mode : {0, 4, -1}) {
        off.configure(mode, false);
        KbImageGray8U image(40, 40);
        off.setRegionSize(40, 40);
        EXPECT_FALSE(off.prepare(image, {0, 0, 40, 40})) << mode;
    }
}

TEST(DirectPartMarking, ReadsLowContrastDotsUnderUnevenLight) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(std::string("-d ") + dmtest::kDirectPartMarkText);
    for (const dmtest::DirectPartMark& c : dmtest::kDirectPartMarks) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.radius));
        // With light from 90 to 200 and ink 35, a dot at the right border has brightness 165, well
        // above the bare surface of 90 at the left, so no single threshold over the whole image
        // separates dots from surface.
        const auto image = dmtest::markedImage(*symbol, 160, 160, 5, c.left, c.right, c.ink, c.radius);
        const int mode = c.mode;
        EXPECT_EQ(readPlain(*image), "<none>");
        BcDirectPartMarkingStage stage;
        stage.configure(mode, false);
        stage.setRegionSize(160, 160);
        ASSERT_TRUE(stage.prepare(*image, {0, 0, 160, 160}));
        EXPECT_EQ(readPool(stage), dmtest::kDirectPartMarkText);
    }
}

// A region too small for the pyramid's last level must not leave that level's
// matrices from an earlier, larger region for the reader.
TEST(DirectPartMarking, SmallRegionLeavesNoStaleMatrices) {
    BcDirectPartMarkingStage stage;
    stage.configure(3, false);
    KbImageGray8U image(120, 120);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            image.setPixel(x, y, uint8_t((x / 6 + y / 6) % 2 == 0 ? 40 : 220));
    stage.setRegionSize(120, 120);
    ASSERT_TRUE(stage.prepare(image, {0, 0, 120, 120}));
    // Proves that the large region filled the last level; otherwise the check for empty matrices
    // below could pass with nothing stale to clear.
    ASSERT_EQ(stage.levels().back().getWidth(), 59);

    // One pixel wide: the second reduced level would be 0 pixels wide.
    stage.setRegionSize(1, 60);
    ASSERT_TRUE(stage.prepare(image, {10, 10, 1, 60}));
    const std::vector<BitMatrix>& pool = stage.levels();
    // The pool lists its three levels one after another in equal shares: of 192 matrices, 0 to 127
    // belong to the first two levels and 128 to 191 to the last.
    const size_t perLevel = pool.size() / 3;
    for (size_t i = 0; i < pool.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 2 * perLevel) {
            EXPECT_EQ(pool[i].getWidth(), 1);
        } else {
            EXPECT_EQ(pool[i].getWidth(), 0);
            EXPECT_EQ(pool[i].getHeight(), 0);
        }
    }
}

// The region is copied without bounds checks, so one not wholly inside the image is refused.
TEST(DirectPartMarking, RefusesRegionsReachingPastTheImage) {
    BcDirectPartMarkingStage stage;
    stage.configure(2, false);
    KbImageGray8U image(50, 40);
    // One region per side of the image: the last two end at 41 + 10 = 51 of 50 columns and 31 + 10
    // = 41 of 40 rows.
    const KbRectangle<int> cases[] = {{-1, 0, 10, 10}, {0, -1, 10, 10}, {41, 0, 10, 10}, {0, 31, 10, 10}};
    for (const KbRectangle<int>& region : cases) {
        SCOPED_TRACE(testing::Message() << region.x << "," << region.y);
        stage.setRegionSize(region.width, region.height);
        EXPECT_FALSE(stage.prepare(image, region));
    }
    // Ending exactly on the border, at 40 + 10 = 50 and 30 + 10 = 40, is still inside.
    stage.setRegionSize(10, 10);
    EXPECT_TRUE(stage.prepare(image, {40, 30, 10, 10}));
}
