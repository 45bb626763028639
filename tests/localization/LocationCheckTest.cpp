#include "base/KbImageRGB8U.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcSymbology.h"
#include "localization/BcFalsePositiveLocationDetector.h"
#include "localization/BcLocationHeightRefiner.h"

#include "localization/BarcodeLocalizationFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The location of the fixture's code drawn upright at the frame's centre with
// 3-pixel modules, its top and bottom moved towards each other by a share of the bar
// height (away for a negative share).
BcBarcodeLocation acrossTheBars(float towards) {
    codeframe::Placement placement;
    const std::vector<bool> modules = zintdump::modules(locfixture::kCode128);
    const codeframe::Corners c = codeframe::cornersOf(modules, placement);
    const auto at = [&c, towards](int i) {
        const int j = 3 - i;  // the corner across the bar height
        return KbVector2<int>{static_cast<int>(c.x[i] + (c.x[j] - c.x[i]) * towards),
                              static_cast<int>(c.y[i] + (c.y[j] - c.y[i]) * towards)};
    };
    return BcBarcodeLocation(std::vector<KbVector2<int>>{at(0), at(1), at(2), at(3)});
}

BcBarcodeLocation middleOfTheBars() { return acrossTheBars(1.0f / 3); }

TEST(FalsePositiveDetector, ABarcodeShowsManyEdgeLinesAndAPlainPageNone) {
    const locfixture::Frame code = locfixture::codeFrame(0.0f, {640.0f, 360.0f});
    const BcBarcodeLocation location = middleOfTheBars();
    BcFalsePositiveLocationDetector onCode(&location, code.image.get(), 16);
    ASSERT_TRUE(onCode.run());
    EXPECT_TRUE(onCode.isCode());

    const locfixture::Frame blank = locfixture::blankFrame();
    BcFalsePositiveLocationDetector onBlank(&location, blank.image.get(), 16);
    ASSERT_TRUE(onBlank.run());
    EXPECT_FALSE(onBlank.isCode());
}

// Edges are found relative to the strongest ones of the image: a code printed
// faintly shows its bars as well as a black one.
TEST(FalsePositiveDetector, AFaintCodeShowsItsEdgesToo) {
    locfixture::Frame code = locfixture::codeFrame(0.0f, {640.0f, 360.0f});
    for (unsigned char& pixel : code.gray.pixels)
        pixel = static_cast<unsigned char>(110 + pixel * 30 / 255);
    const BcBarcodeLocation location = middleOfTheBars();
    BcFalsePositiveLocationDetector detector(&location, code.image.get(), 16);
    ASSERT_TRUE(detector.run());
    EXPECT_TRUE(detector.isCode());
}

TEST(HeightRefiner, GrowsBothShortSidesToTheBarEnds) {
    const locfixture::Frame code = locfixture::codeFrame(0.0f, {640.0f, 360.0f});
    const std::vector<bool> modules = zintdump::modules(locfixture::kCode128);
    const codeframe::Corners full = codeframe::cornersOf(modules, codeframe::Placement{});
    BcBarcodeLocation location = middleOfTheBars();
    BcLocationHeightRefiner refiner(*code.image);
    ASSERT_TRUE(refiner.refineLocation(location, 0, false));
    EXPECT_NEAR(location.corner(0).y, full.y[0], 3);
    EXPECT_NEAR(location.corner(1).y, full.y[1], 3);
    EXPECT_NEAR(location.corner(3).y, full.y[3], 3);
    EXPECT_NEAR(location.corner(2).y, full.y[2], 3);
}

// A band of a few pixels around one scanline's reading, its sides along the bars as whole-pixel
// corners allow, on a code turned by 15 degrees: grown to the bars' ends, the middles of its sides
// stay at the code's ends.
TEST(HeightRefiner, GrowsABandOfAFewPixelsAcrossItsCentreLine) {
    codeframe::Placement placement;
    placement.angleDegrees = 15.0f;
    const locfixture::Frame code = locfixture::codeFrame(placement.angleDegrees, {640.0f, 360.0f});
    const codeframe::Corners full = codeframe::cornersOf(zintdump::modules(locfixture::kCode128), placement);
    const auto point = [](float x, float y) { return KbVector2<float>{x, y}; };
    const auto rounded = [](KbVector2<float> p) {
        return KbVector2<int>{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    };
    const KbVector2<float> startTop = point(full.x[0], full.y[0]), startBottom = point(full.x[3], full.y[3]);
    const KbVector2<float> endTop = point(full.x[1], full.y[1]), endBottom = point(full.x[2], full.y[2]);
    // The scanline crosses the bars a quarter of their height from the top.
    const KbVector2<int> start = rounded(startTop + (startBottom - startTop) * 0.25f);
    const KbVector2<int> end = rounded(endTop + (endBottom - endTop) * 0.25f);
    const KbVector2<float> bars = (startBottom - startTop) * (1.0f / std::sqrt(kbSquaredLength(startBottom - startTop)));
    BcBarcodeLocation location(std::vector<KbVector2<int>>{start, end, end, start});
    location.setFromCenterLine(start, end, {bars * -1.0f, bars * -1.0f}, 6);
    BcLocationHeightRefiner refiner(*code.image);
    ASSERT_TRUE(refiner.refineLocation(location, 0, false));

    // In pixels along the code from its start.
    const KbVector2<float> along = (endTop - startTop) * (1.0f / std::sqrt(kbSquaredLength(endTop - startTop)));
    const auto alongCode = [&](KbVector2<int> a, KbVector2<int> b) {
        const KbVector2<float> middle{static_cast<float>(a.x + b.x) / 2.0f, static_cast<float>(a.y + b.y) / 2.0f};
        return kbDot(middle - startTop, along);
    };
    EXPECT_NEAR(alongCode(location.corner(0), location.corner(3)), 0.0f, 1.5f);
    EXPECT_NEAR(alongCode(location.corner(1), location.corner(2)), kbDot(endTop - startTop, along), 1.5f);
    // The sides reach the bars' ends.
    const KbVector2<int> startSide = location.corner(3) - location.corner(0);
    EXPECT_GT(std::hypot(startSide.x, startSide.y), 0.9f * std::sqrt(kbSquaredLength(startBottom - startTop)));
}

// One refiner serves a frame's results: a location it refined before, asked for again with another
// symbology or reader flag, is refined as a new refiner would, and so is another location on the
// same columns (its profiles along rows start where the first one's did).
TEST(HeightRefiner, ALocationAskedAgainIsRefinedForItsOwnSymbology) {
    const locfixture::Frame code = locfixture::codeFrame(0.0f, {640.0f, 360.0f});
    struct Case {
        uint32_t symbology;
        bool readerFlag;
        float towards;
    };
    // Taller than the bars (only some symbologies' refinements shrink it), and within them.
    const Case cases[] = {{0, false, -0.25f},
                          {symbologyBit(BcSymbology::pdf417), false, -0.25f},
                          {symbologyBit(BcSymbology::databarExpanded), true, -0.25f},
                          {0, false, 0.2f},
                          {symbologyBit(BcSymbology::databarExpanded), true, 0.2f}};
    const auto cornersOf = [](const BcBarcodeLocation& l) {
        return std::vector<KbVector2<int>>{l.corner(0), l.corner(1), l.corner(2), l.corner(3)};
    };
    BcLocationHeightRefiner shared(*code.image);
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            BcLocationHeightRefiner fresh(*code.image);
            BcBarcodeLocation expected = acrossTheBars(c.towards);
            BcBarcodeLocation location = acrossTheBars(c.towards);
            EXPECT_EQ(shared.refineLocation(location, c.symbology, c.readerFlag),
                      fresh.refineLocation(expected, c.symbology, c.readerFlag));
            EXPECT_EQ(cornersOf(location), cornersOf(expected)) << c.symbology << " round " << round;
        }
    }
}

// Plain gray frames sum their profiles along rows straight from memory, others read each pixel:
// both refine a location alike, whether its sides' middles fall on whole pixels or between them.
TEST(HeightRefiner, RefinesAColourFrameAsItsGrayTwin) {
    const locfixture::Frame code = locfixture::codeFrame(0.0f, {640.0f, 360.0f});
    const int width = code.image->width();
    const int height = code.image->height();
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = code.image->data()[i / 3];
    const KbImageRGB8U colour(rgb.data(), width, height, false, KbImageType::RGB8U);
    const auto cornersOf = [](const BcBarcodeLocation& l) {
        return std::vector<KbVector2<int>>{l.corner(0), l.corner(1), l.corner(2), l.corner(3)};
    };
    for (const float towards : {-0.25f, 0.2f, 0.3f}) {
        for (const int shift : {0, 1}) {
            for (const uint32_t symbology : {0u, symbologyBit(BcSymbology::databarExpanded)}) {
                BcBarcodeLocation fromGray = acrossTheBars(towards);
                // An odd width puts the middles of the top and bottom sides between pixels.
                fromGray.setCorner(1, fromGray.corner(1) + KbVector2<int>{shift, 0});
                BcBarcodeLocation fromColour = fromGray;
                const bool readerFlag = symbology != 0;
                EXPECT_EQ(BcLocationHeightRefiner(*code.image).refineLocation(fromGray, symbology, readerFlag),
                          BcLocationHeightRefiner(colour).refineLocation(fromColour, symbology, readerFlag));
                EXPECT_EQ(cornersOf(fromColour), cornersOf(fromGray)) << towards << " " << shift << " " << symbology;
            }
        }
    }
}

TEST(HeightRefiner, DegenerateLocationsAreClampedAndLeft) {
    const locfixture::Frame code = locfixture::codeFrame(0.0f, {640.0f, 360.0f});
    BcLocationHeightRefiner refiner(*code.image);
    struct Case {
        const char* what;
        std::vector<KbVector2<int>> corners;
    };
    const Case cases[] = {
        // One pixel: no length to step along and no side to walk.
        {"one pixel", {{500, 300}, {500, 300}, {500, 300}, {500, 300}}},
        {"a point with a stray corner", {{500, 300}, {501, 300}, {501, 300}, {500, 301}}},
        {"corners 1 and 2 coincide", {{500, 300}, {700, 300}, {700, 300}, {500, 400}}},
        {"no length", {{500, 300}, {500, 300}, {500, 400}, {500, 400}}},
    };
    for (const Case& c : cases) {
        BcBarcodeLocation location(c.corners);
        EXPECT_FALSE(refiner.refineLocation(location, 0, false)) << c.what;
        EXPECT_EQ(location.corner(0), c.corners[0]) << c.what;
    }
    BcBarcodeLocation outside(std::vector<KbVector2<int>>{{-50, 300}, {-50, 300}, {-50, 300}, {-50, 300}});
    EXPECT_FALSE(refiner.refineLocation(outside, 0, false));
    EXPECT_EQ(outside.corner(0), (KbVector2<int>{0, 300}));
}

}  // namespace
