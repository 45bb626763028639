#include "readers/twod/qrcode/FinderPatternFinder.h"

#include "QrTestImages.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

namespace {

using zxing::BitMatrix;
using zxing::Ref;
using zxing::qrcode::FinderPatternFinder;

// A finder pattern of 7 x 7 modules whose outer top-left corner is at (x, y), its dark
// modules grown by `spread` pixels on every side as ink spreads.
void drawFinder(BitMatrix& image, int x, int y, int moduleSize, int spread = 0) {
    for (int row = 0; row < 7; ++row)
        for (int column = 0; column < 7; ++column) {
            const bool ring = row == 0 || row == 6 || column == 0 || column == 6;
            const bool centre = row >= 2 && row <= 4 && column >= 2 && column <= 4;
            if (ring || centre)
                image.setRegion(x + column * moduleSize - spread, y + row * moduleSize - spread,
                                moduleSize + 2 * spread, moduleSize + 2 * spread);
        }
}

TEST(FinderPatternFinder, RatioTestNeedsFinderProportions) {
    struct Case {
        FinderPatternFinder::RunCounts counts;
        bool lenient;
        bool accepted;
    };
    const Case cases[] = {
        {{2, 2, 6, 2, 2}, false, true},
        {{2, 2, 6, 2, 9}, false, true},  // one good outer run is enough
        {{9, 2, 6, 2, 9}, false, false},
        {{9, 2, 6, 2, 9}, true, true},
        {{2, 5, 6, 2, 2}, false, false},  // a white run not below 0.7 of the centre
        {{0, 2, 6, 2, 2}, false, false},
        {{1, 1, 2, 1, 1}, true, false},  // middle total below 5
        {{2, 7, 10, 2, 2}, true, false},  // a white run of exactly 0.7 of the centre
        {{8, 2, 28, 10, 8}, false, false},  // a white run off by exactly the allowance
        {{8, 3, 28, 10, 8}, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FinderPatternFinder::checkStateRatios(c.counts, c.lenient), c.accepted)
            << c.counts[0] << " " << c.counts[1] << " " << c.counts[2] << " " << c.counts[3] << " " << c.counts[4];
}

TEST(FinderPatternFinder, FindsPatternsTouchingTheTopLeftBorderButNotCutOnes) {
    Ref<BitMatrix> touching(new BitMatrix(60, 60));
    drawFinder(*touching, 0, 0, 4);
    FinderPatternFinder finder(*touching);
    const auto found = finder.findLargestPattern();
    ASSERT_TRUE(found);
    EXPECT_NEAR((*found)->getX(), 14, 0.5);
    EXPECT_NEAR((*found)->getY(), 14, 0.5);
    EXPECT_NEAR((*found)->getEstimatedModuleSize(), 4, 0.3);

    // Cut so that its white ring reaches the border.
    Ref<BitMatrix> cut(new BitMatrix(60, 60));
    drawFinder(*cut, -4, 10, 4);
    EXPECT_FALSE(FinderPatternFinder(*cut).findLargestPattern());
}

TEST(FinderPatternFinder, FindsLargeAndInkSpreadFinders) {
    struct Case {
        int moduleSize;
        int spread;
    };
    for (const Case c : {Case{3, 0}, Case{12, 0}, Case{40, 0}, Case{12, 2}, Case{30, 6}}) {
        const int margin = 2 * c.moduleSize;
        Ref<BitMatrix> image(new BitMatrix(7 * c.moduleSize + 2 * margin, 7 * c.moduleSize + 2 * margin));
        drawFinder(*image, margin, margin, c.moduleSize, c.spread);
        const auto found = FinderPatternFinder(*image).findLargestPattern();
        ASSERT_TRUE(found) << c.moduleSize << " " << c.spread;
        const float middle = float(margin) + 3.5f * float(c.moduleSize);
        EXPECT_NEAR((*found)->getX(), middle, 1) << c.moduleSize << " " << c.spread;
        EXPECT_NEAR((*found)->getY(), middle, 1) << c.moduleSize << " " << c.spread;
    }
}

TEST(FinderPatternFinder, SmallImagesGiveNothing) {
    Ref<BitMatrix> flat(new BitMatrix(40, 2));
    FinderPatternFinder finder(*flat);
    EXPECT_FALSE(finder.findThreePatterns());
    EXPECT_TRUE(finder.getCandidates().empty());
}

TEST(FinderPatternFinder, RescanningMergesIntoTheSameCandidates) {
    Ref<BitMatrix> image(new BitMatrix(80, 80));
    drawFinder(*image, 20, 20, 5);
    FinderPatternFinder finder(*image);
    ASSERT_TRUE(finder.findLargestPattern());
    const auto first = finder.getCandidates();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(finder.findLargestPattern());
    const auto second = finder.getCandidates();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->getCount(), 2 * first[0]->getCount());
    EXPECT_NEAR(second[0]->getX(), first[0]->getX(), 1e-3);
    EXPECT_NEAR(second[0]->getY(), first[0]->getY(), 1e-3);
}

TEST(FinderPatternFinder, OrdersTheThreeFindersOfATurnedSymbol) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    const auto modules = twodtest::zintMatrix("-b 58 --vers=3 -d order");
    const float d = float(modules->getWidth());
    for (const float angle : {0.f, 90.f, 135.f, 270.f}) {
        const qrframes::Placement at{300, 300, 4, angle, 0};
        const auto image = qrframes::renderSymbol(*modules, 600, 600, at);
        FinderPatternFinder finder(*image);
        const auto info = finder.findThreePatterns();
        ASSERT_TRUE(info) << angle;
        const auto expectNear = [&](const Ref<zxing::qrcode::FinderPattern>& p, float u, float v, const char* name) {
            const KbVector2<float> drawn = qrframes::imagePoint(*modules, at, u, v);
            EXPECT_NEAR(p->getX(), drawn.x, 2) << name << " at " << angle;
            EXPECT_NEAR(p->getY(), drawn.y, 2) << name << " at " << angle;
        };
        expectNear((*info)->getTopLeft(), 3.5f, 3.5f, "top-left");
        expectNear((*info)->getTopRight(), d - 3.5f, 3.5f, "top-right");
        expectNear((*info)->getBottomLeft(), 3.5f, d - 3.5f, "bottom-left");
    }
}

TEST(FinderPatternFinder, FourCandidatesAreCutToTheBestTriple) {
    Ref<BitMatrix> image(new BitMatrix(300, 300));
    // Three finders at the corners of a right angle, a fourth far off it.
    drawFinder(*image, 20, 20, 4);
    drawFinder(*image, 180, 20, 4);
    drawFinder(*image, 20, 180, 4);
    drawFinder(*image, 240, 250, 4);
    FinderPatternFinder finder(*image);
    const auto info = finder.findThreePatterns();
    ASSERT_TRUE(info);
    EXPECT_EQ(finder.getCandidates().size(), 3u);
    EXPECT_NEAR((*info)->getTopLeft()->getX(), 34, 1);
    EXPECT_NEAR((*info)->getTopLeft()->getY(), 34, 1);
}

}  // namespace

// Two pixels per module, with a run of dark modules one light module right of the finder, as a
// small symbol's data: a row of dark pixels joining the centre to the outer ring and one joining
// the ring to the data make the inner square's border reach far past the pattern.
TEST(FinderPatternFinder, PatternsWhoseRingsAreJoinedAreNoCandidatesButAreKept) {
    struct Case {
        bool joined;
        size_t candidates;
        size_t openRings;
    };
    for (const Case c : {Case{false, 1, 0}, Case{true, 0, 1}}) {
        Ref<BitMatrix> image(new BitMatrix(60, 40));
        drawFinder(*image, 10, 10, 2);
        image->setRegion(26, 10, 20, 2);
        if (c.joined) {
            image->setRegion(12, 14, 2, 1); // across the white ring at the centre's top-left corner
            image->setRegion(24, 10, 2, 1); // across the light module at the outer ring's top-right corner
        }
        FinderPatternFinder finder(*image);
        finder.scanForCandidates();
        EXPECT_EQ(finder.getCandidates().size(), c.candidates) << c.joined;
        ASSERT_EQ(finder.getOpenRingPatterns().size(), c.openRings) << c.joined;
        for (const auto& pattern : finder.getOpenRingPatterns()) {
            EXPECT_NEAR(pattern->getX(), 17, 1);
            EXPECT_NEAR(pattern->getY(), 17, 1);
            EXPECT_NEAR(pattern->getEstimatedModuleSize(), 2, 0.5);
        }
    }
}
