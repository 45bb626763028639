#include "readers/twod/datamatrix/DataMatrixSymbols.h"
#include "readers/twod/datamatrix/LCornerArms.h"
#include "readers/twod/datamatrix/LCornerCandidates.h"
#include "readers/twod/datamatrix/ProjectedTiming.h"
#include "readers/twod/datamatrix/SymbolCandidate.h"
#include "readers/twod/datamatrix/SymbolGridFitter.h"
#include "readers/twod/ProjectiveTransform.h"

#include "base/KbImageGray8U.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

using zxing::BitMatrix;
using zxing::Ref;
using namespace zxing::datamatrix;
using Vec = KbVector2<float>;

namespace {

constexpr int imageWidth = 320;
constexpr int imageHeight = 300;

// Where dmtest::drawSymbol puts the symbol point (u, v), in module units from its
// top-left corner, in continuous image coordinates.
Vec imagePoint(const BitMatrix& symbol, float scale, float degrees, float u, float v) {
    const float angle = degrees * 3.14159265f / 180;
    const float du = (u - float(symbol.getWidth()) / 2) * scale;
    const float dv = (v - float(symbol.getHeight()) / 2) * scale;
    return {std::cos(angle) * du - std::sin(angle) * dv + float(imageWidth) / 2,
            std::sin(angle) * du + std::cos(angle) * dv + float(imageHeight) / 2};
}

float distance(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y); }

BitMatrix transposeOf(const BitMatrix& image) {
    BitMatrix transposed;
    image.transposeInto(transposed);
    return transposed;
}

// How many modules the fitted grid samples other than the symbol has them.
int wrongModules(const DataMatrixCandidate& fitted, const BitMatrix& image, const BitMatrix& symbol,
                 bool firstBlockOnly) {
    BitMatrix bits(symbol.getWidth(), symbol.getHeight());
    sampleDataMatrixModules(fitted, image, false, firstBlockOnly, bits);
    int wrong = 0;
    for (int y = 0; y < symbol.getHeight(); ++y)
        for (int x = 0; x < symbol.getWidth(); ++x)
            wrong += bits.get(x, y) != symbol.get(x, y);
    return wrong;
}

} // namespace

// The fit counts the modules on the timing edges, places every module and adds a
// block per data region whose edges it measured; sampling gives back the symbol.
TEST(DataMatrixGridFit, SamplesEveryModuleOfDrawnSymbols) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string arguments;
        float scale;
        float degrees;
        size_t blocks;
    };
    // 10 x 10 has one data region, 32 x 32 four, 12 x 26 one and 16 x 48 two.
    const Case cases[] = {{"--vers=1 -d 1", 6, 0, 2},   {"--vers=10 -d Grid", 5, 0, 5},
                          {"--vers=10 -d Grid", 4, 25, 5}, {"--vers=27 -d Grid", 4, 0, 2},
                          {"--vers=27 -d Grid", 3, 160, 2}, {"--vers=30 -d Grid", 3, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " at " + std::to_string(c.degrees));
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(c.arguments);
        const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, imageWidth, imageHeight, c.scale, c.degrees);
        const std::optional<DataMatrixCandidate> fitted =
            detectDataMatrixCandidate(tightLCornerParameters(), *image, transposeOf(*image));
        ASSERT_TRUE(fitted);
        ASSERT_EQ(fitted->version->getSymbolSizeColumns(), symbol->getWidth());
        ASSERT_EQ(fitted->version->getSymbolSizeRows(), symbol->getHeight());
        EXPECT_EQ(fitted->blocks.size(), c.blocks);
        const float w = float(symbol->getWidth());
        const float h = float(symbol->getHeight());
        const Vec truth[4] = {imagePoint(*symbol, c.scale, c.degrees, 0, 0), imagePoint(*symbol, c.scale, c.degrees, 0, h),
                              imagePoint(*symbol, c.scale, c.degrees, w, h), imagePoint(*symbol, c.scale, c.degrees, w, 0)};
        for (int i = 0; i < 4; ++i) {
            const KbVector2<int> corner = fitted->corners[size_t(i)];
            EXPECT_LT(distance({float(corner.x), float(corner.y)}, truth[i]), 2.5f) << "corner " << i;
        }
        for (const bool firstBlockOnly : {true, false}) {
            const int wrong = wrongModules(*fitted, *image, *symbol, firstBlockOnly);
            // The regions' own blocks mend what one transform for the whole symbol
            // misses by a pixel.
            if (firstBlockOnly)
                EXPECT_LE(wrong, 3) << "whole-symbol block";
            else
                EXPECT_EQ(wrong, 0) << "all blocks";
        }
    }
}

// Each traced side runs beside the other arm, so on a rectangular symbol both sides
// reach the far corner and meet there.
TEST(DataMatrixGridFit, TracesBothSidesOfRectangularSymbolsToTheFarCorner) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    for (const float degrees : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE(degrees);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=28 -d Rectangle");
        const float scale = 4;
        const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, imageWidth, imageHeight, scale, degrees);
        const float w = float(symbol->getWidth());
        const float h = float(symbol->getHeight());
        const Vec a = imagePoint(*symbol, scale, degrees, 0, 0);
        const Vec p = imagePoint(*symbol, scale, degrees, 0, h);
        const Vec b = imagePoint(*symbol, scale, degrees, w, h);
        const Vec d = imagePoint(*symbol, scale, degrees, w, 0);
        const auto arms = findLCornerArms(*image, {a, p, b, false});
        ASSERT_TRUE(arms);
        EXPECT_LT(distance(arms->sideOne.back(), d), 1.5f);
        EXPECT_LT(distance(arms->sideTwo.back(), d), 1.5f);
        EXPECT_LT(distance(arms->fourthCorner, d), 3.0f);
    }
}

// Specks around the symbol must not carry an arm past the finder.
TEST(DataMatrixGridFit, ExtendedArmsStopAtTheFinderDespiteNoiseBeyondIt) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=27 -d Noise");
    const float scale = 3;
    const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, imageWidth, imageHeight, scale, 0);
    const Vec a = imagePoint(*symbol, scale, 0, 0, 0);
    const Vec p = imagePoint(*symbol, scale, 0, 0, float(symbol->getHeight()));
    const Vec b = imagePoint(*symbol, scale, 0, float(symbol->getWidth()), float(symbol->getHeight()));
    // Lone dark pixels everywhere off the symbol, one in every five of each row and
    // column, none beside another.
    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
            if ((x + 2 * y) % 5 == 0 && (float(x) < a.x || float(x) >= b.x || float(y) < a.y || float(y) >= p.y))
                image->set(x, y);
    // The L as a candidate sees it before the extension: both arms a module short.
    LCornerCandidate candidate{{a.x, a.y + 2 * scale}, p, {b.x - 2 * scale, b.y}, false};
    extendCornerArms(*image, candidate);
    EXPECT_LT(distance(candidate.a, a), 1.5f);
    EXPECT_LT(distance(candidate.b, b), 1.5f);
}

TEST(DataMatrixGridFit, TracesSidesInPiecesScaledToTheirLength) {
    // A solid dark block whose top edge runs along y = 50; the walk starts just above
    // it, at x = 20, heading right.
    Ref<BitMatrix> image(new BitMatrix(500, 100));
    for (int y = 50; y < 100; ++y)
        for (int x = 10; x < 490; ++x)
            image->set(x, y);
    struct Case {
        float length;
        size_t points;
        float piece;
    };
    for (const Case c : {Case{40, 2, 41}, Case{200, 5, 50}, Case{400, 6, 82}}) {
        SCOPED_TRACE(c.length);
        const auto points = traceSideFromArmEnd(*image, {20, 49.5f}, {0, -1}, {1, 0}, true, c.length);
        ASSERT_TRUE(points);
        ASSERT_EQ(points->size(), c.points);
        for (size_t i = 1; i < points->size(); ++i) {
            EXPECT_NEAR(distance((*points)[i], (*points)[i - 1]), c.piece, 0.5f);
            EXPECT_NEAR((*points)[i].y, 49.5f, 1.0f);
        }
    }
}

// Box sampling counts each pixel of a module's 5 x 5 box as a clamped read does, for boxes
// inside the image and for boxes over its edges, at centres just short of a whole pixel.
TEST(DataMatrixGridFit, BoxSamplingReadsBoxesOverTheImageEdgeClamped) {
    std::mt19937 random(3);
    std::bernoulli_distribution dark(0.5);
    BitMatrix image(40, 30);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (dark(random))
                image.set(x, y);
    DataMatrixCandidate candidate;
    candidate.version = Version::getVersionForDimensions(10, 10);
    ASSERT_NE(candidate.version, nullptr);
    // The identity: module centres are image points.
    const Ref<zxing::PerspectiveTransform> identity = zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, 40, 0, 40, 30, 0, 30, 0, 0, 40, 0, 40, 30, 0, 30);
    const std::vector<float> xs = {-3.0f, 0.2f, 1.9999f, 2.0f, 12.5f, 20.0f, 36.9999f, 37.0f, 39.5f, 44.0f};
    const std::vector<float> ys = {-2.5f, 0.0f, 1.9999f, 2.0f, 9.5f, 15.0f, 26.9999f, 27.0f, 29.5f, 33.0f};
    candidate.blocks.push_back({0, 9, 10, 10, identity, xs, ys});
    BitMatrix bits(10, 10);
    sampleDataMatrixModules(candidate, image, true, false, bits);
    auto clamped = [&](float x, float y) {
        return image.get(std::clamp(int(std::floor(x)), 0, image.getWidth() - 1),
                         std::clamp(int(std::floor(y)), 0, image.getHeight() - 1));
    };
    for (size_t j = 0; j < xs.size(); ++j)
        for (size_t k = 0; k < ys.size(); ++k) {
            const Vec centre = candidate.blocks[0].transform->transform({xs[j], ys[k]});
            int count = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    count += clamped(centre.x + float(dx), centre.y + float(dy));
            EXPECT_EQ(bits.get(int(j), 9 - int(k)), count >= 6) << xs[j] << ", " << ys[k];
        }
}

// A turned edge breaks up in the binarized image, so the traced segments of an L can
// stop short of its corner; they still pair where their lines meet.
TEST(DataMatrixGridFit, PairsArmsThatStopShortOfTheirCorner) {
    // A solid L, 12 pixels thick with 120-pixel arms, its outer corner at (40, 160)
    // cut off by a diagonal 16 pixels along each arm.
    Ref<BitMatrix> image(new BitMatrix(200, 200));
    for (int y = 40; y < 160; ++y)
        for (int x = 40; x < 160; ++x) {
            const bool inL = x < 52 || y >= 148;
            const bool cut = (x - 40) + (159 - y) < 16;
            if (inL && !cut)
                image->set(x, y);
        }
    bool found = false;
    for (const LCornerCandidate& candidate : findLCornerCandidates(tightLCornerParameters(), *image, transposeOf(*image)))
        found = found || distance(candidate.p, {40, 160}) < 2;
    EXPECT_TRUE(found);
}

namespace {

// The symbol seen obliquely from its left: its outline's corners in the order the grid fitter
// takes them (bottom-left, top-left, top-right, bottom-right), the right side 70 % of the left's
// height and the whole 90 % as wide; each pixel dark where its centre falls in a dark module.
// The symbol seen from its left at `scale` pixels a module there: its right side 70 % as high,
// its width 90 %. Corners: bottom left, top left, top right, bottom right. Gives the map from the
// picture into the symbol's modules.
Ref<zxing::PerspectiveTransform> keystone(const BitMatrix& symbol, float scale, std::array<Vec, 4>& corners) {
    const float w = float(symbol.getWidth()) * scale;
    const float h = float(symbol.getHeight()) * scale;
    corners = {Vec{20, 20 + h}, Vec{20, 20}, Vec{20 + 0.9f * w, 20 + 0.15f * h}, Vec{20 + 0.9f * w, 20 + 0.85f * h}};
    const float columns = float(symbol.getWidth());
    const float rows = float(symbol.getHeight());
    return zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
        corners[0].x, corners[0].y, corners[1].x, corners[1].y, corners[2].x, corners[2].y, corners[3].x,
        corners[3].y, 0, rows, 0, 0, columns, 0, columns, rows);
}

bool darkModuleAt(const BitMatrix& symbol, Vec grid) {
    return grid.x >= 0 && grid.y >= 0 && grid.x < float(symbol.getWidth()) && grid.y < float(symbol.getHeight()) &&
           symbol.get(int(grid.x), int(grid.y));
}

Ref<BitMatrix> drawKeystoned(const BitMatrix& symbol, float scale, std::array<Vec, 4>& corners) {
    const Ref<zxing::PerspectiveTransform> toGrid = keystone(symbol, scale, corners);
    Ref<BitMatrix> image(new BitMatrix(int(float(symbol.getWidth()) * scale) + 40,
                                       int(float(symbol.getHeight()) * scale) + 40));
    for (int y = 0; y < image->getHeight(); ++y)
        for (int x = 0; x < image->getWidth(); ++x)
            if (darkModuleAt(symbol, toGrid->transform(Vec{float(x) + 0.5f, float(y) + 0.5f})))
                image->set(x, y);
    return image;
}

// As drawKeystoned, in grey: each pixel the mean of its area, dark modules 40 and light ones 200,
// then blurred with weights 1 2 1 across and down, as a camera's lens blurs it.
KbImageGray8U drawKeystonedGrey(const BitMatrix& symbol, float scale, std::array<Vec, 4>& corners) {
    const Ref<zxing::PerspectiveTransform> toGrid = keystone(symbol, scale, corners);
    const int width = int(float(symbol.getWidth()) * scale) + 40;
    const int height = int(float(symbol.getHeight()) * scale) + 40;
    std::vector<float> sharp(size_t(width) * size_t(height));
    constexpr int sub = 4;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    const Vec at{float(x) + (float(sx) + 0.5f) / sub, float(y) + (float(sy) + 0.5f) / sub};
                    sum += darkModuleAt(symbol, toGrid->transform(at)) ? 40.0f : 200.0f;
                }
            sharp[size_t(y) * size_t(width) + size_t(x)] = sum / (sub * sub);
        }
    KbImageGray8U image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += float((2 - std::abs(dx)) * (2 - std::abs(dy))) *
                           sharp[size_t(std::clamp(y + dy, 0, height - 1)) * size_t(width) +
                                 size_t(std::clamp(x + dx, 0, width - 1))];
            image.setPixel(x, y, uint8_t(std::lround(sum / 16)));
        }
    return image;
}

// The symbol's grid onto the image drawKeystoned or drawKeystonedGrey made, through the corners
// they gave.
Ref<zxing::PerspectiveTransform> gridToImage(const BitMatrix& symbol, const std::array<Vec, 4>& corners) {
    const float columns = float(symbol.getWidth());
    const float rows = float(symbol.getHeight());
    return zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
        0, 0, 0, rows, columns, rows, columns, 0, corners[0].x, corners[0].y, corners[1].x, corners[1].y,
        corners[2].x, corners[2].y, corners[3].x, corners[3].y);
}

// The grey picture binarized half way between its dark and light modules' greys, where the far
// side's timing modules of under two pixels merge.
BitMatrix binarizedAtMidGrey(const KbImageGray8U& grey) {
    BitMatrix binarized(grey.width(), grey.height());
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.getPixel(x, y) < 120)
                binarized.set(x, y);
    return binarized;
}

} // namespace

// Along a side seen obliquely the modules shrink towards the far end: the fit counts them where
// the perspective of the outline puts them, not evenly between the corners.
TEST(DataMatrixGridFit, SizesSymbolsSeenObliquely) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    for (const std::string arguments : {"--vers=30 -d Oblique", "--vers=28 -d Oblique", "--vers=26 -d Oblique"}) {
        SCOPED_TRACE(arguments);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(arguments);
        std::array<Vec, 4> corners;
        const Ref<BitMatrix> image = drawKeystoned(*symbol, 3, corners);
        SymbolGridFitter fitter(*image, corners);
        ASSERT_TRUE(fitter.fitAllVersions());
        EXPECT_EQ(fitter.lVertex(), 0);
        EXPECT_EQ(fitter.dimensionA(), symbol->getWidth());
        EXPECT_EQ(fitter.dimensionB(), symbol->getHeight());
    }
}

// Seen obliquely, the top side of a square symbol turns some 20 degrees from the bottom arm,
// and the modules of the far side shrink to two pixels: the fit from the L still places every
// module.
TEST(DataMatrixGridFit, FitsSymbolsSeenObliquelyFromTheirL) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string arguments;
        float scale;
    };
    const Case cases[] = {{"--vers=5 -d Oblique", 4}, {"--vers=5 -d Oblique", 3}, {"--vers=10 -d Oblique", 3},
                          {"--vers=27 -d Oblique", 3}, {"--vers=27 -d Oblique", 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " at " + std::to_string(c.scale));
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(c.arguments);
        std::array<Vec, 4> corners;
        const Ref<BitMatrix> image = drawKeystoned(*symbol, c.scale, corners);
        const std::optional<DataMatrixCandidate> fitted =
            fitDataMatrixGrid(*image, {corners[1], corners[0], corners[3], false});
        ASSERT_TRUE(fitted);
        ASSERT_EQ(fitted->version->getSymbolSizeColumns(), symbol->getWidth());
        ASSERT_EQ(fitted->version->getSymbolSizeRows(), symbol->getHeight());
        EXPECT_LE(wrongModules(*fitted, *image, *symbol, false), 2);
    }
}

// Texture touching the lower half of the far side, as a busy background does, stops the side's
// trace from Q; the far corner then lies where the side traced from P meets the far side, not
// at the parallelogram's corner, a third of the symbol's height above the top.
TEST(DataMatrixGridFit, FindsTheFarCornerOfAnObliqueSymbolWhoseFarSideCannotBeTraced) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=10 -d Oblique");
    std::array<Vec, 4> corners;
    const Ref<BitMatrix> image = drawKeystoned(*symbol, 4, corners);
    for (int y = int((corners[2].y + corners[3].y) / 2); y < int(corners[3].y); ++y)
        for (const int x : {int(corners[3].x), int(corners[3].x) + 1})
            image->set(x, y);
    const auto arms = findLCornerArms(*image, {corners[1], corners[0], corners[3], false});
    ASSERT_TRUE(arms);
    EXPECT_LT(distance(arms->sideOne.back(), corners[2]), 3.0f);
    const std::optional<DataMatrixCandidate> fitted =
        fitDataMatrixGrid(*image, {corners[1], corners[0], corners[3], false});
    ASSERT_TRUE(fitted);
    ASSERT_EQ(fitted->version->getSymbolSizeColumns(), symbol->getWidth());
    ASSERT_EQ(fitted->version->getSymbolSizeRows(), symbol->getHeight());
}

// A finder's arms run solid just inside their edges, down to two pixels a module and
// turned. The corner of a wide bar has solid arms too, but the bar fills the L.
TEST(DataMatrixGridFit, OnlyLsThatCanBeFindersGoToTheGridFit) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=10 -d Grid");
    for (const float degrees : {0.0f, 20.0f, 45.0f, 160.0f})
        for (const float scale : {2.0f, 4.0f}) {
            SCOPED_TRACE(std::to_string(scale) + " px at " + std::to_string(degrees));
            const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, imageWidth, imageHeight, scale, degrees);
            const Vec corner = imagePoint(*symbol, scale, degrees, 0, float(symbol->getHeight()));
            int finders = 0;
            for (LCornerCandidate candidate :
                 findLCornerCandidates(tightLCornerParameters(), *image, transposeOf(*image))) {
                if (distance(candidate.p, corner) > 3)
                    continue;
                extendCornerArms(*image, candidate);
                EXPECT_TRUE(looksLikeFinder(*image, candidate));
                ++finders;
            }
            EXPECT_GT(finders, 0);
        }
    // A bar 24 pixels wide, as a stacked code's start begins, then bars 3 and 6 pixels wide,
    // alternately dark and light, all 100 pixels high.
    Ref<BitMatrix> bars(new BitMatrix(imageWidth, imageHeight));
    for (int x = 100, k = 0; x < 280; ++k) {
        const int width = k == 0 ? 24 : k % 3 == 0 ? 6 : 3;
        if (k % 2 == 0)
            for (int y = 100; y < 200; ++y)
                for (int dx = 0; dx < width; ++dx)
                    bars->set(x + dx, y);
        x += width;
    }
    // The Ls on the wide bar's outline, its corner's and its arms' ends on the bar.
    auto onWideBar = [](Vec point) { return point.x >= 99 && point.x <= 125 && point.y >= 99 && point.y <= 201; };
    int corners = 0;
    for (LCornerCandidate candidate : findLCornerCandidates(tolerantLCornerParameters(), *bars, transposeOf(*bars))) {
        extendCornerArms(*bars, candidate);
        if (!onWideBar(candidate.a) || !onWideBar(candidate.p) || !onWideBar(candidate.b))
            continue;
        EXPECT_FALSE(looksLikeFinder(*bars, candidate)) << candidate.p.x << ", " << candidate.p.y;
        ++corners;
    }
    EXPECT_GT(corners, 0);
}

// Looks that fit on one image fit each L corner once: a look fitting on the image inside a
// margin finds the symbol where a look on the image alone does, moved by the margin, and a
// second look skips every corner the first one tried, so it tries none and adds none.
TEST(DataMatrixGridFit, LooksFittingOnOneImageTryEachCornerOnce) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=10 -d Grid");
    const Ref<BitMatrix> image = dmtest::drawSymbol(*symbol, imageWidth, imageHeight, 4, 20);
    const BitMatrix transposed = transposeOf(*image);
    constexpr int margin = 8;
    BitMatrix padded(imageWidth + 2 * margin, imageHeight + 2 * margin);
    for (int y = 0; y < imageHeight; ++y)
        for (int x = 0; x < imageWidth; ++x)
            if (image->get(x, y))
                padded.set(x + margin, y + margin);
    const std::optional<DataMatrixCandidate> alone =
        detectDataMatrixCandidate(tightLCornerParameters(), *image, transposed);
    ASSERT_TRUE(alone);
    std::vector<LCornerCandidate> tried;
    const LFinderLook look{*image, transposed, padded, margin};
    const std::optional<DataMatrixCandidate> inMargin =
        detectDataMatrixCandidate(tightLCornerParameters(), look, tried);
    ASSERT_TRUE(inMargin);
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> a = alone->corners[i];
        const KbVector2<int> b = inMargin->corners[i];
        EXPECT_LE(distance({float(a.x + margin), float(a.y + margin)}, {float(b.x), float(b.y)}), 1.5f)
            << "corner " << i;
    }
    const size_t triedOnce = tried.size();
    EXPECT_FALSE(detectDataMatrixCandidate(tightLCornerParameters(), look, tried));
    EXPECT_EQ(tried.size(), triedOnce);
}

// Where no traced timing count makes a size, the size is sought where the outline's perspective
// places the timing modules. Light timing modules read dark, as merged modules of a pixel and a
// half do, leave the size found while few enough of them do so.
TEST(DataMatrixGridFit, SizesFromTimingModulesWhereTheOutlinePlacesThem) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    struct Case {
        std::string arguments;
        int darkened; // light modules of the rows' timing column, from its top
        bool sized;
    };
    const Case cases[] = {{"--vers=5 -d Oblique", 0, true},  {"--vers=5 -d Oblique", 2, true},
                          {"--vers=5 -d Oblique", 3, false}, {"--vers=27 -d Oblique", 1, true},
                          {"--vers=27 -d Oblique", 2, false}, {"--vers=10 -d Oblique", 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments + " darkened " + std::to_string(c.darkened));
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(c.arguments);
        const int right = symbol->getWidth() - 1;
        for (int k = 0; k < c.darkened; ++k) {
            ASSERT_FALSE(symbol->get(right, 2 * k));
            symbol->set(right, 2 * k);
        }
        std::array<Vec, 4> corners;
        const Ref<BitMatrix> image = drawKeystoned(*symbol, 3, corners);
        const float columns = float(symbol->getWidth());
        const float rows = float(symbol->getHeight());
        const Ref<zxing::PerspectiveTransform> toImage = gridToImage(*symbol, corners);
        const ProjectedSize projected = sizeFromProjectedTiming(*image, *toImage, columns, rows, false);
        const float alternating = 1 - float(c.darkened) / rows;
        EXPECT_NEAR(projected.agreement, alternating, 0.01f);
        ASSERT_EQ(projected.version != nullptr, c.sized);
        if (c.sized) {
            EXPECT_EQ(projected.version->getSymbolSizeColumns(), symbol->getWidth());
            EXPECT_EQ(projected.version->getSymbolSizeRows(), symbol->getHeight());
        }
        // Nothing to alternate: half of any count reads as expected.
        const ProjectedSize blank = sizeFromProjectedTiming(BitMatrix(image->getWidth(), image->getHeight()),
                                                            *toImage, columns, rows, false);
        EXPECT_EQ(blank.version, nullptr);
        EXPECT_NEAR(blank.agreement, 0.5f, 0.01f);
    }
}

// Where the binarization merged the far side's timing modules of under two pixels, the size is
// read from the grey: each module darker or lighter than its neighbours along the side.
TEST(DataMatrixGridFit, SizesFromTheGreyWhereTheBinarizedTimingModulesMerged) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    for (const std::string arguments : {"--vers=27 -d Oblique", "--vers=10 -d Oblique", "--vers=5 -d Oblique"}) {
        SCOPED_TRACE(arguments);
        const Ref<BitMatrix> symbol = dmtest::zintDataMatrix(arguments);
        ASSERT_FALSE(symbol.empty());
        std::array<Vec, 4> corners;
        const KbImageGray8U grey = drawKeystonedGrey(*symbol, 2.5f, corners);
        const BitMatrix binarized = binarizedAtMidGrey(grey);
        const float columns = float(symbol->getWidth());
        const float rows = float(symbol->getHeight());
        const Ref<zxing::PerspectiveTransform> toImage = gridToImage(*symbol, corners);
        EXPECT_EQ(sizeFromProjectedTiming(binarized, *toImage, columns, rows, false).version, nullptr);
        // The grey view maps the binarized image's points straight onto the picture.
        const ProjectedSize projected = sizeFromProjectedGreyTiming({&grey, {0, 0}, 1}, *toImage, columns, rows, false);
        ASSERT_NE(projected.version, nullptr);
        EXPECT_EQ(projected.version->getSymbolSizeColumns(), symbol->getWidth());
        EXPECT_EQ(projected.version->getSymbolSizeRows(), symbol->getHeight());
        // Nothing to read without a picture.
        EXPECT_EQ(sizeFromProjectedGreyTiming({}, *toImage, columns, rows, false).version, nullptr);
    }
}

// Traced counts of merged timing modules can pair into a wrong size: a candidate that was not
// read is fitted again at the size the grey's timing modules give, and only where that differs.
TEST(DataMatrixGridFit, RefitsAtTheGreysSizeWhereTheFittedOneDiffers) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=10 -d Oblique");
    ASSERT_FALSE(symbol.empty());
    std::array<Vec, 4> corners;
    const KbImageGray8U grey = drawKeystonedGrey(*symbol, 2.5f, corners);
    const BitMatrix binarized = binarizedAtMidGrey(grey);
    const Version* right = Version::getVersionForDimensions(symbol->getHeight(), symbol->getWidth());
    const Version* wrong = Version::getVersionForDimensions(24, 32);
    ASSERT_NE(right, nullptr);
    ASSERT_NE(wrong, nullptr);
    struct Case {
        const Version* fitted;
        bool withGrey;
        bool refitted;
    };
    for (const Case c : {Case{wrong, true, true}, Case{right, true, false}, Case{wrong, false, false}}) {
        SCOPED_TRACE(std::to_string(c.fitted->getSymbolSizeRows()) + (c.withGrey ? " with grey" : " without grey"));
        DataMatrixCandidate unread;
        unread.version = c.fitted;
        unread.finder = {corners[1], corners[0], corners[3], false};
        const auto refitted =
            refitWithGreyTimingSize(binarized, unread, c.withGrey ? BcGrayView{&grey, {0, 0}, 1} : BcGrayView{});
        ASSERT_EQ(refitted.has_value(), c.refitted);
        if (c.refitted)
            EXPECT_EQ(refitted->version, right);
    }
}

// A size from the grey alone, where no binarized reading of the timing modules alternated, is the
// least sure: the L sized so stays the finder that may ask for the enlarged look, as an L whose
// grid does not fit at all does.
TEST(DataMatrixGridFit, LsSizedFromTheGreyAloneKeepTheirClaimToTheEnlargedLook) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint not installed";
    // A rectangular symbol: the keystone turns its long side too little to bend the L.
    const Ref<BitMatrix> symbol = dmtest::zintDataMatrix("--vers=27 -d Oblique");
    ASSERT_FALSE(symbol.empty());
    std::array<Vec, 4> corners;
    const KbImageGray8U grey = drawKeystonedGrey(*symbol, 2.5f, corners);
    const BitMatrix binarized = binarizedAtMidGrey(grey);
    const BitMatrix transposed = transposeOf(binarized);
    std::vector<LCornerCandidate> tried;
    std::optional<LCornerCandidate> unfitted;
    const auto found = detectDataMatrixCandidate(
        tolerantLCornerParameters(), {binarized, transposed, binarized, 0, {&grey, {0, 0}, 1}}, tried, &unfitted);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->sizeFromGrey);
    EXPECT_EQ(found->version, Version::getVersionForDimensions(symbol->getHeight(), symbol->getWidth()));
    ASSERT_TRUE(unfitted);
    EXPECT_LE(distance(unfitted->p, corners[0]), 3);
}
