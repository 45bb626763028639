/*
 * Covers three separate pieces: the correlation of two byte vectors, the standard deviation in a
 * window around each pixel, and the growing of a region and the rings around it in a bit matrix.
 * The first two are compared with slow versions that follow the mathematical definition, next to
 * cases with known answers. Region growing is stateful: a grow() from a start point comes first,
 * and each growNextRing() continues from the region or ring reached before, so the order of the
 * calls matters.
 */
#include "RandomImages.h"

#include "base/KbBitMatrix.h"
#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "base/KbVector.h"
#include "base/KbCrossCorrelate.h"
#include "imaging/KbGrowRegion.h"
#include "imaging/KbLocalStandardDeviation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    // Drawn as int because the standard does not allow character types for this distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    Bytes bytes(n);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(byte(random));
    return bytes;
}

// Pearson's coefficient from its definition, in double.
double pearson(const Bytes& a, const Bytes& b) {
    // Only the common length counts, as in the tested class, so vectors of different lengths can
    // be compared.
    const size_t n = std::min(a.size(), b.size());
    double meanA = 0, meanB = 0;
    for (size_t i = 0; i < n; ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= double(n);
    meanB /= double(n);
    double cov = 0, varA = 0, varB = 0;
    for (size_t i = 0; i < n; ++i) {
        cov += (a[i] - meanA) * (b[i] - meanB);
        varA += (a[i] - meanA) * (a[i] - meanA);
        varB += (b[i] - meanB) * (b[i] - meanB);
    }
    // Two varying inputs are required: a constant one has variance 0 and would give 0 / 0. The
    // constant case is therefore tested against a literal 0.
    return cov / std::sqrt(varA * varB);
}

float correlate(const Bytes& a, const Bytes& b) {
    const KbVector<unsigned char> first = byteVector(a);
    const KbVector<unsigned char> second = byteVector(b);
    KbCrossCorrelate correlation(first, second);
    // EXPECT rather than ASSERT, since ASSERT returns without a value and so cannot be used in a
    // function that returns a float.
    EXPECT_TRUE(correlation.run());
    EXPECT_TRUE(correlation.hasValidParameters());
    return correlation.correlation();
}

// '#' is a set bit.
KbBitMatrix matrixOf(const std::vector<const char*>& rows) {
    KbBitMatrix bits(int(std::string(rows[0]).size()), int(rows.size()));
    // The inner loop runs to the terminating zero of each row, so no row may be longer than the
    // first.
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; rows[y][x] != 0; ++x)
            if (rows[y][x] == '#')
                bits.set(int(x), int(y));
    return bits;
}

// A set frame of side 5 around a clear 3 x 3 square, with a clear margin.
KbBitMatrix framedSquare() {
    // The centre is (3, 3). Counted as the larger of the two axis offsets, the square reaches
    // distance 1, the frame lies at 2 and the margin at 3. The radii in the tests below follow
    // from these numbers.
    return matrixOf({
        ".......",
        ".#####.",
        ".#...#.",
        ".#...#.",
        ".#...#.",
        ".#####.",
        ".......",
    });
}

// A set makes the comparison independent of the order in which points are found, but it also hides
// duplicates.
std::set<std::pair<int, int>> pointsOf(const std::vector<KbVector2<int>>& points) {
    std::set<std::pair<int, int>> set;
    for (const KbVector2<int>& p : points)
        set.insert({p.x, p.y});
    return set;
}

}  // namespace

TEST(CrossCorrelate, MatchesPearsonsCoefficient) {
    const Bytes a = randomBytes(300, 1);
    Bytes inverted;
    for (const unsigned char v : a)
        inverted.push_back(static_cast<unsigned char>(255 - v));
    EXPECT_EQ(correlate(a, a), 1.0f);
    EXPECT_EQ(correlate(a, inverted), -1.0f);
    EXPECT_EQ(correlate(a, Bytes(300, 17)), 0.0f);
    for (unsigned seed = 2; seed < 6; ++seed) {
        const Bytes b = randomBytes(200 + seed, seed);
        Bytes mixed = b;
        // Averaging with a gives two vectors that are related but not equal, so the coefficient
        // lies between the extremes. The sum is formed in int and cannot wrap before it is halved.
        for (size_t i = 0; i < mixed.size(); ++i)
            mixed[i] = static_cast<unsigned char>((mixed[i] + a[i]) / 2);
        EXPECT_NEAR(correlate(b, mixed), pearson(b, mixed), 1e-6);
        EXPECT_NEAR(correlate(a, b), pearson(a, b), 1e-6);  // over the shorter length
    }
}

TEST(CrossCorrelate, RangesSelectTheComparedSamples) {
    const KbVector<unsigned char> first = byteVector({9, 9, 1, 2, 3, 4});
    const KbVector<unsigned char> second = byteVector({4, 3, 2, 1});
    KbCrossCorrelate correlation(first, second);
    // The end is exclusive: positions 2 to 5 hold 1, 2, 3, 4, which run exactly opposite to 4, 3,
    // 2, 1.
    correlation.setFirstRange(2, 6);
    ASSERT_TRUE(correlation.run());
    EXPECT_EQ(correlation.correlation(), -1.0f);
    // An empty range makes the run fail, and the earlier result of -1 must not survive: the
    // coefficient goes back to 0.
    correlation.setSecondRange(3, 3);
    EXPECT_FALSE(correlation.run());
    EXPECT_EQ(correlation.correlation(), 0.0f);
    correlation.setSecondRange(5, 2);  // begin past end
    EXPECT_FALSE(correlation.run());
    correlation.setSecondRange(0, 1000);  // an end past the vector stops at its size
    ASSERT_TRUE(correlation.run());
    EXPECT_EQ(correlation.correlation(), -1.0f);
}

// Sums of a long vector leave 32 bits: they must not wrap.
TEST(CrossCorrelate, LongVectorsKeepTheirSums) {
    Bytes a(200000);
    // The squares alone add up to 100000 * (65025 + 62500), about 12.8 billion, three times what
    // 32 bits can hold.
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = i % 2 == 0 ? 255 : 250;
    EXPECT_EQ(correlate(a, a), 1.0f);
}

TEST(LocalStandardDeviation, WorkedExamples) {
    Bytes checker;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            checker.push_back((x + y) % 2 == 0 ? 0 : 255);
    KbImageGray8U out(6, 5);
    ASSERT_TRUE(kbLocalStandardDeviation(3, 3, grayOf(6, 5, checker), out));
    // Each 3 x 3 window holds five pixels of one value and four of the other, also at the edges,
    // where border pixels repeat. The deviation is 255 * sqrt(20) / 9 = 126.7, rounded to 127.
    EXPECT_EQ(bytesOf(out), Bytes(30, 127));
    ASSERT_TRUE(kbLocalStandardDeviation(4, 2, grayOf(6, 5, Bytes(30, 33)), out));
    EXPECT_EQ(bytesOf(out), Bytes(30, 0));
}

TEST(LocalStandardDeviation, AgreesWithTheWindowDefinitionOnRandomImages) {
    const KbImageGray8U source = randomGray(19, 14, 30);
    // An odd window, an even one, a single column, and one wider than the 19-pixel image.
    for (const auto& [w, h] : {std::pair{3, 3}, {4, 2}, {1, 5}, {25, 2}}) {
        KbImageGray8U out(19, 14);
        ASSERT_TRUE(kbLocalStandardDeviation(w, h, source, out));
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 19; ++x) {
                double sum = 0, squares = 0;
                for (int r = 0; r < h; ++r)
                    for (int c = 0; c < w; ++c) {
                        // An odd window is centred; an even one reaches further right and down.
                        // Width 3 covers x - 1 to x + 1, width 4 covers x - 1 to x + 2, and height
                        // 2 covers y and y + 1. Coordinates beyond the image take the nearest edge
                        // pixel.
                        const double v = source.getPixel(std::clamp(x + 1 - (w + 1) / 2 + c, 0, 18),
                                                          std::clamp(y + 1 - (h + 1) / 2 + r, 0, 13));
                        sum += v;
                        squares += v * v;
                    }
                const double n = w * h;
                const double deviation = std::sqrt(squares / n - (sum / n) * (sum / n));
                // Half a unit allows for rounding to a byte, the rest for floating-point error.
                ASSERT_NEAR(out.getPixel(x, y), deviation, 0.5 + 1e-6) << w << "x" << h << " at " << x << "," << y;
            }
    }
}

TEST(LocalStandardDeviation, RefusesEmptyWindowsAndMismatchedOutputs) {
    const KbImageGray8U source = randomGray(4, 4, 31);
    KbImageGray8U out(4, 4);
    EXPECT_FALSE(kbLocalStandardDeviation(0, 3, source, out));
    KbImageGray8U small(3, 4);
    EXPECT_FALSE(kbLocalStandardDeviation(3, 3, source, small));
    KbImageRGB8U colour(4, 4, KbImageType::RGB8U);
    EXPECT_FALSE(kbLocalStandardDeviation(3, 3, source, colour));
}

TEST(GrowRegion, GrowsTheRegionAndTheRingsAroundIt) {
    const KbBitMatrix framed = framedSquare();
    KbGrowRegion grower(framed);
    ASSERT_TRUE(grower.grow({3, 3}, 3));
    EXPECT_FALSE(grower.color());
    // The boundary holds the region's own pixels that touch the other colour, so the centre (3, 3)
    // is absent.
    EXPECT_EQ(pointsOf(grower.boundary()),
              (std::set<std::pair<int, int>>{{2, 2}, {3, 2}, {4, 2}, {2, 3}, {4, 3}, {2, 4}, {3, 4}, {4, 4}}));

    ASSERT_TRUE(grower.growNextRing(3));
    EXPECT_TRUE(grower.color());
    EXPECT_EQ(grower.boundary().size(), 16u);  // every frame pixel has the outside next to it

    // Starts over from the square, because the ring call above had moved on to the frame.
    ASSERT_TRUE(grower.grow({3, 3}, 3));
    EXPECT_FALSE(grower.growNextRing(2));  // the frame's outer neighbours lie at distance 3
    EXPECT_FALSE(grower.growNextRing(4));  // beyond the mask of the last grow
    // The square itself fits into radius 1, but the frame pixels that enclose it lie at distance
    // 2.
    EXPECT_FALSE(grower.grow({3, 3}, 1));
}

TEST(GrowRegion, FailsAtTheImageBorderAndOutside) {
    const KbBitMatrix frameAtTheEdge = matrixOf({
        "#####",
        "#...#",
        "#...#",
        "#...#",
        "#####",
    });
    KbGrowRegion grower(frameAtTheEdge);
    // A radius that reaches past the 5 x 5 image is allowed as long as the region is enclosed. The
    // ring then fails because the frame has no pixels outside it.
    ASSERT_TRUE(grower.grow({2, 2}, 3));
    EXPECT_FALSE(grower.growNextRing(3));
    EXPECT_FALSE(grower.grow({-1, 2}, 3));
    EXPECT_FALSE(grower.grow({5, 2}, 3));

    EXPECT_FALSE(grower.grow({2, 2}, 1));  // a region pixel at distance 1 touches distance 2
}

TEST(GrowRegion, AMinimumRadiusLetsRingsReachBeyondTheFirstWindow) {
    const KbBitMatrix framed = framedSquare();
    KbGrowRegion narrow(framed);
    ASSERT_TRUE(narrow.grow({3, 3}, 2));
    EXPECT_FALSE(narrow.growNextRing(3));
    KbGrowRegion wide(framed);
    // Set before grow(), which otherwise covers only its own radius of 2 and leaves no room for a
    // ring that needs 3.
    wide.setMinimumRadius(3);
    ASSERT_TRUE(wide.grow({3, 3}, 2));
    EXPECT_TRUE(wide.growNextRing(3));
}
