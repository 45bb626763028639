#include "localization/BarcodeLocalizationFixture.h"

#include "base/KbImageRGB8U.h"
#include "engine/BcBarcodeLocation.h"
#include "localization/BcLocationAxisRefiner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using locfixture::Frame;

constexpr float kPi = 3.1415927f;

// The frame's code turned by angle (counterclockwise, y up), as a location of the
// given length and height about centre.
BcBarcodeLocation locationAt(KbVector2<float> centre, float angleDegrees, int length, int height) {
    // BcBarcodeLocation turns clockwise on the frame's downward y axis.
    return BcBarcodeLocation(KbAngle(-angleDegrees * kPi / 180.0f), {static_cast<int>(centre.x), static_cast<int>(centre.y)},
                             {length, height}, BcBarcodeLocation::kKind1d);
}

float readingDegrees(const BcBarcodeLocation& location) {
    const KbVector2<float> d = location.getDirection();
    return std::atan2(-d.y, d.x) * 180.0f / kPi;
}

float angleDistance(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 180.0f);
    return std::min(d, 180.0f - d);
}

struct TurnedCode {
    float angle;
    float moduleSize;
};

class AxisRefinerOnTurnedCodes : public testing::TestWithParam<TurnedCode> {};

// What the shrunken working image gives for fine modules: a location some degrees
// off the code and a third of its length.
TEST_P(AxisRefinerOnTurnedCodes, TurnsAndStretchesARoughLocationOntoTheCode) {
    const TurnedCode code = GetParam();
    const KbVector2<float> centre{640.0f, 360.0f};
    Frame frame = locfixture::codeFrame(code.angle, centre, code.moduleSize);
    const float codeLength = static_cast<float>(zintdump::modules(locfixture::kCode128).size()) * code.moduleSize;
    BcBarcodeLocation location = locationAt(centre, code.angle + 7.0f, static_cast<int>(codeLength / 3.0f), 30);

    ASSERT_TRUE(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(location));
    EXPECT_LE(angleDistance(readingDegrees(location), code.angle), 1.0f);
    EXPECT_GE(static_cast<float>(location.getLength()), codeLength);
    EXPECT_LE(static_cast<float>(location.getLength()), codeLength * 1.15f);
    EXPECT_NEAR(location.getCenter().x, centre.x, 8.0f);
    EXPECT_NEAR(location.getCenter().y, centre.y, 8.0f);
    EXPECT_NEAR(location.getHeight(), 30, 2);
    EXPECT_EQ(location.kind(), BcBarcodeLocation::kKind1d);
}

INSTANTIATE_TEST_SUITE_P(Angles, AxisRefinerOnTurnedCodes,
                         testing::Values(TurnedCode{0.0f, 2.0f}, TurnedCode{15.0f, 2.0f}, TurnedCode{75.0f, 2.0f},
                                         TurnedCode{105.0f, 3.0f}, TurnedCode{160.0f, 3.0f}));

// Blurred by one module, a short code keeps faint bars but a strong dark band, whose
// top and bottom edges run across them; a location of two cells' height holds both.
TEST(AxisRefiner, StretchesALocationOverAShortBlurredCode) {
    const float codeLength = static_cast<float>(zintdump::modules(locfixture::kUpcE).size()) * 2.0f;
    for (const float angle : {0.0f, 15.0f, 75.0f, 120.0f}) {
        const Frame frame = locfixture::blurredShortCodeFrame(locfixture::kUpcE, angle, {640.0f, 360.0f});
        BcBarcodeLocation location = locationAt({640.0f, 360.0f}, angle + 4.0f, 94, 64);

        ASSERT_TRUE(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(location)) << angle;
        EXPECT_LE(angleDistance(readingDegrees(location), angle), 2.0f) << angle;
        EXPECT_GE(static_cast<float>(location.getLength()), codeLength) << angle;
        EXPECT_LE(static_cast<float>(location.getLength()), codeLength * 1.4f) << angle;
        EXPECT_NEAR(location.getCenter().x, 640.0f, 12.0f) << angle;
        EXPECT_NEAR(location.getCenter().y, 360.0f, 12.0f) << angle;
    }
}

// A code that runs out of the searched area is followed only to the area's edge.
TEST(AxisRefiner, WalksNoFurtherThanTheSearchArea) {
    Frame frame = locfixture::codeFrame(0.0f, {640.0f, 360.0f}, 3.0f);
    const float codeLength = static_cast<float>(zintdump::modules(locfixture::kCode128).size()) * 3.0f;
    const KbRectangle<int> leftHalf{0, 0, 640, 720};
    BcBarcodeLocation location = locationAt({560.0f, 360.0f}, 0.0f, 100, 30);
    ASSERT_TRUE(BcLocationAxisRefiner(*frame.image, leftHalf).refine(location));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_LE(location.corner(i).x, 640 + 6);
    EXPECT_NEAR(location.getStartPoint().x, 640.0f - codeLength / 2.0f, 8.0f);
}

// A picture that is only the code, its bars touching all four edges, at each quarter turn:
// the localizer finds a piece of it that reaches past one edge of the picture, and the
// walk from that piece's inside part takes its other end out to the code's far bar.
TEST(AxisRefiner, StretchesAPieceReachingPastTheEdgeOfATightPicture) {
    constexpr float kModule = 3.0f;
    constexpr int kBarHeight = 60;
    const float codeLength = static_cast<float>(zintdump::modules(locfixture::kCode128).size()) * kModule;
    const int length = static_cast<int>(codeLength);
    for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
        const bool standing = angle == 90.0f || angle == 270.0f;
        codeframe::Gray gray(codeframe::kLight, standing ? kBarHeight : length, standing ? length : kBarHeight);
        codeframe::Placement placement;
        placement.angleDegrees = angle;
        placement.moduleSize = kModule;
        placement.barHeight = static_cast<float>(kBarHeight);
        placement.centerX = static_cast<float>(gray.width) / 2.0f;
        placement.centerY = static_cast<float>(gray.height) / 2.0f;
        codeframe::drawCode(gray, zintdump::modules(locfixture::kCode128), placement);
        const Frame frame(std::move(gray));
        const KbVector2<float> centre{placement.centerX, placement.centerY};
        // Reading direction on the picture, y down.
        const KbVector2<float> along{std::cos(angle * kPi / 180.0f), -std::sin(angle * kPi / 180.0f)};
        // Past the code's end (+1) or its start (-1): from a quarter into the code to four pixels beyond it.
        for (const float past : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::to_string(angle) + " degrees, past the " + (past > 0.0f ? "end" : "start"));
            const float pieceLength = 0.75f * codeLength + 4.0f;
            const KbVector2<float> pieceCentre = centre + along * (past * (codeLength / 8.0f + 2.0f));
            BcBarcodeLocation location = locationAt(pieceCentre, angle, static_cast<int>(pieceLength), kBarHeight - 10);

            ASSERT_TRUE(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(location));
            EXPECT_LE(angleDistance(readingDegrees(location), angle), 1.0f);
            const KbVector2<int> end = past > 0.0f ? location.getStartPoint() : location.getEndPoint();
            const KbVector2<float> farEnd{static_cast<float>(end.x), static_cast<float>(end.y)};
            const float reach = past * kbDot(farEnd - centre, along);
            EXPECT_LE(reach, -codeLength / 2.0f + 1.0f);
            EXPECT_GE(reach, -codeLength / 2.0f - 4.0f * kModule);
        }
    }
}

TEST(AxisRefiner, LeavesLocationsWithoutOneBarOrientationAlone) {
    for (Frame frame : {locfixture::blankFrame(), locfixture::noiseFrame(7)}) {
        BcBarcodeLocation location = locationAt({640.0f, 360.0f}, 30.0f, 200, 40);
        const BcBarcodeLocation before = location;
        EXPECT_FALSE(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(location));
        EXPECT_EQ(location.quadrilateral(), before.quadrilateral());
    }
    // Degenerate and frame-edge locations neither fail nor move.
    Frame frame = locfixture::codeFrame(20.0f, {640.0f, 360.0f}, 2.0f);
    for (BcBarcodeLocation location : {BcBarcodeLocation(), locationAt({0.0f, 0.0f}, 0.0f, 1, 1)}) {
        const BcBarcodeLocation before = location;
        EXPECT_FALSE(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(location));
        EXPECT_EQ(location.quadrilateral(), before.quadrilateral());
    }
}

// Gray frames are read from memory, others through getPixel: both give one location.
TEST(AxisRefiner, RefinesAColourFrameAsItsGrayTwin) {
    for (const float angle : {0.0f, 35.0f, 110.0f}) {
        const Frame frame = locfixture::codeFrame(angle, {640.0f, 360.0f}, 2.0f);
        const int width = frame.image->width();
        const int height = frame.image->height();
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
        for (size_t i = 0; i < rgb.size(); ++i)
            rgb[i] = frame.image->data()[i / 3];
        const KbImageRGB8U colour(rgb.data(), width, height, false, KbImageType::RGB8U);
        BcBarcodeLocation fromGray = locationAt({640.0f, 360.0f}, angle + 6.0f, 120, 30);
        BcBarcodeLocation fromColour = fromGray;

        ASSERT_TRUE(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(fromGray)) << angle;
        ASSERT_TRUE(BcLocationAxisRefiner(colour, colour.rect()).refine(fromColour)) << angle;
        EXPECT_EQ(fromColour.quadrilateral(), fromGray.quadrilateral()) << angle;

        // A location reaching past the frame samples its gradients only inside it.
        BcBarcodeLocation overhangingGray = locationAt({640.0f, 360.0f}, angle + 6.0f, 1500, 900);
        BcBarcodeLocation overhangingColour = overhangingGray;
        EXPECT_EQ(BcLocationAxisRefiner(*frame.image, frame.image->rect()).refine(overhangingGray),
                  BcLocationAxisRefiner(colour, colour.rect()).refine(overhangingColour))
            << angle;
        EXPECT_EQ(overhangingColour.quadrilateral(), overhangingGray.quadrilateral()) << angle;
    }
}

}  // namespace
