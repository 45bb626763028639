#include "localization/BarcodeLocalizationFixture.h"

#include "engine/BcBarcodeLocation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

using locfixture::Frame;

// The angle of a location's reading direction in whole degrees, in [0, 180).
int readingDegrees(const BcBarcodeLocation& location) {
    const KbVector2<float> d = location.getDirection();
    const float degrees = std::atan2(-d.y, d.x) * 180.0f / 3.1415927f;
    return (static_cast<int>(std::lround(degrees)) % 180 + 180) % 180;
}

int angleDistance(int a, int b) {
    const int d = std::abs(a - b) % 180;
    return std::min(d, 180 - d);
}

class LocalizingRotatedCodes : public testing::TestWithParam<float> {};

TEST_P(LocalizingRotatedCodes, FindsTheCodeAlongItsReadingDirection) {
    const float angle = GetParam();
    Frame frame = locfixture::codeFrame(angle, {900.0f, 300.0f});
    // A working image of half the frame's size, where a working pixel is two frame pixels wide.
    BcBarcodeLocalizationHog localizer;
    localizer.setPreScalingMaxSize(640);
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
    const auto& found = localizer.result()->locations;
    ASSERT_FALSE(found.empty());
    const BcBarcodeLocation& best = *found.front();
    EXPECT_EQ(best.kind(), BcBarcodeLocation::kKind1d);
    EXPECT_NEAR(best.getCenter().x, 900, 40);
    EXPECT_NEAR(best.getCenter().y, 300, 40);
    EXPECT_LE(angleDistance(readingDegrees(best), static_cast<int>(angle)), 6);
    EXPECT_GE(best.transitionCount(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Angles, LocalizingRotatedCodes, testing::Values(0.0f, 30.0f, 45.0f, 90.0f, 135.0f));

// Modules of two pixels are half a working pixel wide at the default working size,
// where a subsampled frame aliases bars turned off the pixel grid into stripes.
TEST(Localizing, FinestModulesAtTheDefaultWorkingSize) {
    for (const float angle : {15.0f, 75.0f, 105.0f, 160.0f}) {
        Frame frame = locfixture::codeFrame(angle, {600.0f, 380.0f}, 2.0f);
        BcBarcodeLocalizationHog localizer;
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        const auto& found = localizer.result()->locations;
        ASSERT_FALSE(found.empty()) << angle;
        const BcBarcodeLocation& best = *found.front();
        EXPECT_NEAR(best.getCenter().x, 600, 40) << angle;
        EXPECT_NEAR(best.getCenter().y, 380, 40) << angle;
        EXPECT_LE(angleDistance(readingDegrees(best), static_cast<int>(angle)), 6) << angle;
    }
}

// A short code blurred by one module leaves only a thin, slanted row of concentrated
// cells at the default working size, with no square of four in it.
TEST(Localizing, ShortBlurredCodesAtSlantedAngles) {
    // zint -b 13 --dump -d 9638507
    constexpr const char* kEan8 = "A2 D7 BD 6E A9 DC A2 5C A";
    for (const float angle : {30.0f, 45.0f, 60.0f, 120.0f, 135.0f}) {
        const Frame frame = locfixture::blurredShortCodeFrame(kEan8, angle, {731.0f, 333.0f});
        BcBarcodeLocalizationHog localizer;
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        const auto& found = localizer.result()->locations;
        ASSERT_FALSE(found.empty()) << angle;
        const BcBarcodeLocation& best = *found.front();
        EXPECT_NEAR(best.getCenter().x, 731, 40) << angle;
        EXPECT_NEAR(best.getCenter().y, 333, 40) << angle;
        EXPECT_LE(angleDistance(readingDegrees(best), static_cast<int>(angle)), 10) << angle;
    }
}

// A blurred UPC-E at two pixels per module lights a row of three or four cells:
// placed so that no seed of the staggered grid lies on them, or that the walks
// through the seed cross only two of them, and still found along its whole length.
TEST(Localizing, ShortBlurredCodesOffTheSeedCells) {
    const float codeLength = static_cast<float>(zintdump::modules(locfixture::kUpcE).size()) * 2.0f;
    struct Case {
        float angle;
        KbVector2<float> centre;
    };
    for (const Case& c : {Case{15.0f, {350.0f, 247.0f}}, Case{30.0f, {331.0f, 262.0f}}, Case{45.0f, {350.0f, 247.0f}},
                          Case{75.0f, {350.0f, 247.0f}}, Case{120.0f, {367.0f, 247.0f}}, Case{135.0f, {350.0f, 262.0f}},
                          Case{165.0f, {331.0f, 279.0f}}, Case{75.0f, {339.0f, 263.0f}}, Case{105.0f, {371.0f, 255.0f}},
                          Case{165.0f, {339.0f, 271.0f}}}) {
        const Frame frame = locfixture::blurredShortCodeFrame(locfixture::kUpcE, c.angle, c.centre);
        BcBarcodeLocalizationHog localizer;
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        const auto& found = localizer.result()->locations;
        ASSERT_FALSE(found.empty()) << c.angle;
        const BcBarcodeLocation& best = *found.front();
        EXPECT_NEAR(best.getCenter().x, c.centre.x, 24) << c.angle;
        EXPECT_NEAR(best.getCenter().y, c.centre.y, 24) << c.angle;
        EXPECT_LE(angleDistance(readingDegrees(best), static_cast<int>(c.angle)), 5) << c.angle;
        EXPECT_GE(static_cast<float>(best.getLength()), codeLength) << c.angle;
    }
}

// Out of focus on a camera's noise, a code's edges are too soft for the strongest
// difference within a working pixel to stand out of the noise's, while differences
// across a subsampled copy's pixels still find them.
TEST(Localizing, BlurredCodesOnANoisyImage) {
    struct Case {
        float blur;
        float noise;
        float module;
    };
    for (const Case& c : {Case{4.0f, 8.0f, 3.0f}, Case{4.0f, 16.0f, 5.0f}}) {
        codeframe::Placement placement;
        placement.angleDegrees = 30.0f;
        placement.moduleSize = c.module;
        const Frame frame(codeframe::frameWith(locfixture::kCode128, placement, {.blurSigma = c.blur, .noise = c.noise}));
        BcBarcodeLocalizationHog localizer;
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        const auto& found = localizer.result()->locations;
        const bool onTheCode = std::any_of(found.begin(), found.end(), [](const auto& location) {
            return std::abs(location->getCenter().x - 640) < 60 && std::abs(location->getCenter().y - 360) < 60 &&
                   angleDistance(readingDegrees(*location), 30) <= 6;
        });
        EXPECT_TRUE(onTheCode) << "blur " << c.blur << ", noise " << c.noise << ", modules of " << c.module;
    }
}

TEST(Localizing, BlankAndNoiseFramesGiveNothing) {
    BcBarcodeLocalizationHog localizer;
    Frame blank = locfixture::blankFrame();
    ASSERT_TRUE(locfixture::localize(localizer, blank, true, true));
    EXPECT_TRUE(localizer.result()->locations.empty());
    Frame noise = locfixture::noiseFrame(11);
    ASSERT_TRUE(locfixture::localize(localizer, noise, true, false));
    EXPECT_TRUE(localizer.result()->locations.empty());
}

TEST(Localizing, NeitherKindRequestedOrATinyFrameFindsNothing) {
    BcBarcodeLocalizationHog localizer;
    Frame frame = locfixture::codeFrame(45.0f, {640.0f, 360.0f});
    ASSERT_TRUE(locfixture::localize(localizer, frame, false, false));
    EXPECT_TRUE(localizer.result()->locations.empty());
    // 40 x 20 pixels scale to a working image smaller than one cell.
    Frame tiny = locfixture::blankFrame(40, 20);
    localizer.setGpuEnabled(true);
    ASSERT_TRUE(locfixture::localize(localizer, tiny, true, true));
    EXPECT_TRUE(localizer.result()->locations.empty());
}

TEST(Localizing, ScalesTheSearchAreaDownToItsLongerSide) {
    struct Case {
        int width;
        int height;
        uint32_t maxSize;
        float scale;
    };
    for (const Case& c : {Case{640, 480, 320, 0.5f}, Case{300, 200, 320, 1.0f}, Case{320, 100, 320, 1.0f},
                          Case{1280, 720, 640, 0.5f}}) {
        BcBarcodeLocalizationHog localizer;
        localizer.setPreScalingMaxSize(c.maxSize);
        Frame frame = locfixture::blankFrame(c.width, c.height);
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
        EXPECT_FLOAT_EQ(localizer.scale(), c.scale) << c.width << "x" << c.height;
    }
}

// A localizer keeps buffers from frame to frame: a frame after a larger one, of other
// content, gives the candidates a localizer that saw only it gives.
TEST(Localizing, AFrameAfterALargerOneFindsWhatItFindsAlone) {
    const Frame whole = locfixture::codeFrame(120.0f, {640.0f, 360.0f}, 2.0f);
    codeframe::Gray crop(codeframe::kLight, 720, 400);
    for (int y = 0; y < crop.height; ++y)
        std::copy_n(whole.gray.pixels.begin() + (y + 160) * whole.gray.width + 280, crop.width,
                    crop.pixels.begin() + y * crop.width);
    const Frame smaller(std::move(crop));
    const Frame larger = locfixture::codeFrame(30.0f, {500.0f, 300.0f});
    BcBarcodeLocalizationHog alone;
    ASSERT_TRUE(locfixture::localize(alone, smaller, true, true));
    BcBarcodeLocalizationHog after;
    ASSERT_TRUE(locfixture::localize(after, larger, true, true));
    ASSERT_TRUE(locfixture::localize(after, smaller, true, true));
    const auto& expected = alone.result()->locations;
    const auto& found = after.result()->locations;
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i]->quadrilateral(), expected[i]->quadrilateral()) << i;
}

TEST(Localizing, CandidatesOfASubAreaComeInFramePixels) {
    BcBarcodeLocalizationHog localizer;
    Frame frame = locfixture::codeFrame(90.0f, {900.0f, 360.0f});
    localizer.setPreScalingMaxSize(360);
    localizer.setArea({640, 0, 640, 720});
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, false));
    ASSERT_FALSE(localizer.result()->locations.empty());
    EXPECT_NEAR(localizer.result()->locations.front()->getCenter().x, 900, 40);
    EXPECT_EQ(localizer.searchArea().x, 640);
    // A new area without the changed flag keeps the search area.
    localizer.setArea({0, 0, 640, 720});
    localizer.setAreaChanged(false);
    ASSERT_TRUE(localizer.run());
    EXPECT_EQ(localizer.searchArea().x, 640);
}

TEST(Localizing, AFrameWithout1dCellsKeepsIts2dCandidates) {
    BcBarcodeLocalizationHog localizer;
    Frame frame = locfixture::noisePatchFrame({640, 360}, 160, 5);
    ASSERT_TRUE(locfixture::localize(localizer, frame, true, true));
    const auto& found = localizer.result()->locations;
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front()->kind(), BcBarcodeLocation::kKind2d);
    EXPECT_NEAR(found.front()->getCenter().x, 640, 40);
    EXPECT_NEAR(found.front()->getCenter().y, 360, 40);
}

TEST(Localizing, MatrixCodesGetA2dCandidateOverThem) {
    // zint's QR Code, Data Matrix and Aztec symbols with modules of 8 pixels.
    for (const char* type : {"58", "71", "92"}) {
        const auto rows = locfixture::zintMatrix(type, "Korvane localizes codes anywhere");
        if (rows.empty())
            GTEST_SKIP() << "zint is not installed";
        const int side = static_cast<int>(rows.size()) * 8;
        const KbVector2<int> origin{300, 200};
        const locfixture::Frame frame = locfixture::matrixFrame(rows, origin, 8);
        BcBarcodeLocalizationHog localizer;
        ASSERT_TRUE(locfixture::localize(localizer, frame, true, true));
        bool covered = false;
        for (const auto& location : localizer.result()->locations) {
            const KbVector2<int> centre = location->getCenter();
            covered = covered || (location->kind() == BcBarcodeLocation::kKind2d &&
                                  std::abs(centre.x - (origin.x + side / 2)) < side / 4 &&
                                  std::abs(centre.y - (origin.y + side / 2)) < side / 4 &&
                                  location->getLength() > side * 3 / 4 && location->getHeight() > side * 3 / 4);
        }
        EXPECT_TRUE(covered) << "zint type " << type;
    }
}

// Micro QR, Data Matrix and Aztec symbols of two-pixel modules are smaller than a cell at the
// default working size (32 frame pixels): no block of strong cells shows them. Asked for small
// codes, the localizer gives a 2D location over each, inside a cell or over a cell's corner.
TEST(Localizing, MatrixCodesSmallerThanACellWhenAskedFor) {
    struct Case {
        const char* type;
        const char* data;
    };
    for (const Case& c : {Case{"97", "12345"}, Case{"71", "123"}, Case{"92", "A"}}) {
        const auto rows = locfixture::zintMatrix(c.type, c.data);
        if (rows.empty())
            GTEST_SKIP() << "zint is not installed";
        const int side = static_cast<int>(rows.size()) * 2;
        // In the cell from (640, 320), and about the corner at (672, 352).
        for (const KbVector2<int> origin : {KbVector2<int>{642, 322}, KbVector2<int>{672 - side / 2, 352 - side / 2}}) {
            const Frame frame = locfixture::matrixFrame(rows, origin, 2);
            BcBarcodeLocalizationHog localizer;
            localizer.setLocalizeSmall2d(true);
            ASSERT_TRUE(locfixture::localize(localizer, frame, true, true));
            const KbVector2<int> centre{origin.x + side / 2, origin.y + side / 2};
            const auto& found = localizer.result()->locations;
            EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto& location) {
                return location->kind() == BcBarcodeLocation::kKind2d && location->quadrilateral().containsConvex(centre);
            })) << "zint type " << c.type << " at " << origin.x << ", " << origin.y;
        }
    }
}

// Where no cell stands out from its neighbours the small-code look adds nothing: a blank
// frame, noise, a large code.
TEST(Localizing, TheSmallCodeLookAddsNothingWhereNoCellStandsOut) {
    const auto rows = locfixture::zintMatrix("58", "Korvane localizes codes anywhere");
    if (rows.empty())
        GTEST_SKIP() << "zint is not installed";
    // Made one at a time: a frame's image points into its own pixels, which a copy would leave.
    const std::vector<std::pair<const char*, std::function<Frame()>>> frames = {
        {"blank", [] { return locfixture::blankFrame(); }},
        {"noise", [] { return locfixture::noiseFrame(11); }},
        {"a QR Code of 8-pixel modules", [&rows] { return locfixture::matrixFrame(rows, {300, 200}, 8); }},
    };
    for (const auto& [name, make] : frames) {
        const Frame frame = make();
        BcBarcodeLocalizationHog plain;
        ASSERT_TRUE(locfixture::localize(plain, frame, true, true));
        BcBarcodeLocalizationHog asked;
        asked.setLocalizeSmall2d(true);
        ASSERT_TRUE(locfixture::localize(asked, frame, true, true));
        EXPECT_EQ(asked.result()->locations.size(), plain.result()->locations.size()) << name;
    }
}

}  // namespace
