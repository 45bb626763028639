#include "readers/twod/maxicode/Detector.h"

#include "readers/twod/maxicode/Decoder.h"
#include "readers/twod/maxicode/RingCentreScan.h"
#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/maxicode/MaxiCodeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using maxicodetest::binarized;
using maxicodetest::frameWith;
using zxing::BitMatrix;
using zxing::Ref;
using zxing::maxicode::BullsEye;
using zxing::maxicode::Detector;
using zxing::maxicode::findBullsEye;
using zxing::maxicode::OrientationFinder;

class MaxiCodeDetectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
        drawing_ = maxicodetest::zintDrawing("--mode=4 -d '" + text_ + "'");
        ASSERT_TRUE(drawing_);
    }
    // The symbol turned by degrees with its centre on the frame's centre.
    Ref<BitMatrix> centred(float pixelsPerModule, float degrees) const {
        const int size = int(2 * 30 * pixelsPerModule);
        return binarized(frameWith(*drawing_, {size, size}, {pixelsPerModule, degrees, {size / 2.0f, size / 2.0f}}));
    }
    static KbVector2<float> middle(const BitMatrix& frame) {
        return {float(frame.getWidth() / 2), float(frame.getHeight() / 2)};
    }

    const std::string text_ = "ORIENTED BY ITS MODULES";
    std::unique_ptr<KbImageGray8U> drawing_;
};

// Symbols of several pixels a module need nothing but the orientation modules: the
// turn from the six cluster heads, the rotation from the 18 modules, then the outline.
TEST_F(MaxiCodeDetectorTest, OrientationModulesAloneOrientLargeSymbols) {
    const zxing::maxicode::Decoder decoder;
    for (const float pixelsPerModule : {6.0f, 8.0f})
        for (int degrees = 0; degrees < 360; degrees += 45) {
            const auto frame = centred(pixelsPerModule, float(degrees));
            const auto bullsEye = findBullsEye(*frame, middle(*frame));
            ASSERT_TRUE(bullsEye) << pixelsPerModule << " px at " << degrees;
            EXPECT_TRUE(zxing::maxicode::ringsAreConcentric(*frame, *bullsEye));
            const auto detected = Detector::detectAround(*frame, *bullsEye);
            ASSERT_TRUE(detected) << pixelsPerModule << " px at " << degrees;
            const auto decoded = decoder.decode(detected->getBits());
            ASSERT_TRUE(decoded) << pixelsPerModule << " px at " << degrees;
            EXPECT_EQ(decoded->getText()->getText(), text_);
        }
}

// The coarse turn needs the pattern of dark and light cluster heads: rings alone, with
// light all round, give none.
TEST_F(MaxiCodeDetectorTest, CoarseAngleNeedsTheOrientationPattern) {
    const auto frame = centred(6, 30);
    const auto bullsEye = findBullsEye(*frame, middle(*frame));
    ASSERT_TRUE(bullsEye);
    EXPECT_TRUE(OrientationFinder(*frame).findCoarseAngle(*bullsEye));
    const float ringsRadius = 4.5f * 6;
    const KbVector2<float> centre = middle(*frame);
    for (int y = 0; y < frame->getHeight(); ++y)
        for (int x = 0; x < frame->getWidth(); ++x)
            if (frame->get(x, y) && std::hypot(float(x) - centre.x, float(y) - centre.y) > ringsRadius)
                frame->flip(x, y);
    EXPECT_FALSE(OrientationFinder(*frame).findCoarseAngle(*bullsEye));
}

// The rotation reads one pixel per orientation module: two read wrong still name it,
// three leave no rotation within reach.
TEST_F(MaxiCodeDetectorTest, RotationToleratesTwoWrongOrientationModules) {
    for (const int degrees : {0, 100, 230}) {
        const auto frame = centred(6, float(degrees));
        const auto bullsEye = findBullsEye(*frame, middle(*frame));
        ASSERT_TRUE(bullsEye);
        OrientationFinder finder(*frame);
        ASSERT_TRUE(finder.find(*bullsEye)) << degrees;
        const int rotation = finder.rotation;
        const auto transform = zxing::maxicode::ringTransform(*bullsEye, *finder.findCoarseAngle(*bullsEye));
        // Paints over the module around each point with the other colour.
        const auto spoil = [&](KbVector2<float> p) {
            const bool dark = frame->get(int(p.x), int(p.y));
            for (int y = int(p.y) - 3; y <= int(p.y) + 3; ++y)
                for (int x = int(p.x) - 3; x <= int(p.x) + 3; ++x)
                    if (frame->get(x, y) == dark)
                        frame->flip(x, y);
        };
        spoil(finder.points[0]);
        spoil(finder.points[6]);
        OrientationFinder twoWrong(*frame);
        ASSERT_TRUE(twoWrong.findRotation(*transform)) << degrees;
        EXPECT_EQ(twoWrong.rotation, rotation) << degrees;
        spoil(finder.points[9]);
        EXPECT_FALSE(OrientationFinder(*frame).findRotation(*transform)) << degrees;
    }
}

// The nested rings test asks where the fitted ring lies: the bull's-eye's own ring
// passes, a ring moved off its centre or grown beyond it does not.
TEST_F(MaxiCodeDetectorTest, ConcentricRingsOnlyWhereTheRingWasFitted) {
    const auto frame = centred(5, 70);
    const auto bullsEye = findBullsEye(*frame, middle(*frame));
    ASSERT_TRUE(bullsEye);
    EXPECT_TRUE(zxing::maxicode::ringsAreConcentric(*frame, *bullsEye));
    BullsEye moved = *bullsEye;
    for (auto& p : moved.ring)
        p = p + KbVector2<float>{6, -4};
    EXPECT_FALSE(zxing::maxicode::ringsAreConcentric(*frame, moved));
    BullsEye grown = *bullsEye;
    for (auto& p : grown.ring)
        p = bullsEye->centre + (p - bullsEye->centre) * 1.6f;
    EXPECT_FALSE(zxing::maxicode::ringsAreConcentric(*frame, grown));
}

// The ring is fitted to the border of the light ring inside the outermost dark one. Where
// that light area runs out between dark print, as over texture, its border is many times
// the ring's length and no ring is fitted there; the closed ring is one.
TEST(MaxiCodeBullsEyeTest, RingBorderFarLongerThanTheRingIsNoBullsEye) {
    const auto drawn = [](bool slits) {
        BitMatrix image(160, 160);
        const float cx = 80, cy = 80;
        for (int y = 0; y < 160; ++y)
            for (int x = 0; x < 160; ++x) {
                const float dx = float(x) - cx, dy = float(y) - cy;
                const float r = std::hypot(dx, dy);
                // Dark rings 4-7, 10-13, and from 16 out a dark field.
                bool dark = (r >= 4 && r < 7) || (r >= 10 && r < 13) || (r >= 16 && r < 70);
                // Light slits of two pixels, every ten degrees, run from the light ring outwards.
                const float degrees = std::atan2(dy, dx) * 180 / float(M_PI) + 180;
                if (slits && r >= 15 && r < 60 && std::fmod(degrees + 5, 10.0f) * r * float(M_PI) / 180 < 2)
                    dark = false;
                if (dark)
                    image.set(x, y);
            }
        return image;
    };
    bool runsIntoPrint = false;
    const auto found = findBullsEye(drawn(false), {80, 80}, &runsIntoPrint);
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->centre.x, 80, 1);
    EXPECT_NEAR(found->centre.y, 80, 1);
    EXPECT_FALSE(runsIntoPrint);
    // The rings were crossed all the same: the reader still counts a bull's-eye seen.
    EXPECT_FALSE(findBullsEye(drawn(true), {80, 80}, &runsIntoPrint));
    EXPECT_TRUE(runsIntoPrint);
}

// The rows' scan finds bull's-eyes anywhere in a frame, in rows that start light or
// dark (the light runs then lie at the other parity), both of two symbols, and nothing
// where there are no rings.
TEST_F(MaxiCodeDetectorTest, RingCentreScanFindsBullsEyesAnywhere) {
    const auto near = [](const std::vector<KbVector2<float>>& found, KbVector2<float> at, float within) {
        for (const KbVector2<float> f : found)
            if (std::hypot(f.x - at.x, f.y - at.y) <= within)
                return true;
        return false;
    };
    for (const float pixelsPerModule : {3.0f, 4.0f, 6.0f})
        for (const float degrees : {0.0f, 35.0f, 160.0f})
            for (const bool darkFirstColumn : {false, true}) {
                const KbVector2<float> at{300, 130};
                const auto frame = binarized(frameWith(*drawing_, {420, 300}, {pixelsPerModule, degrees, at}));
                if (darkFirstColumn)
                    frame->setRegion(0, 0, 1, frame->getHeight());
                EXPECT_TRUE(near(zxing::maxicode::findRingCentres(*frame, 1), at, pixelsPerModule))
                    << pixelsPerModule << " px at " << degrees << (darkFirstColumn ? ", rows starting dark" : "");
            }
    // Two symbols side by side.
    auto two = frameWith(*drawing_, {500, 240}, {4, 10, {120, 120}});
    const auto second = frameWith(*drawing_, {500, 240}, {4, 250, {380, 120}});
    for (int y = 0; y < two.height(); ++y)
        for (int x = 250; x < two.width(); ++x)
            two.setPixel(x, y, second.getPixel(x, y));
    const auto both = zxing::maxicode::findRingCentres(*binarized(two), 3);
    EXPECT_TRUE(near(both, {120, 120}, 4));
    EXPECT_TRUE(near(both, {380, 120}, 4));

    BitMatrix stripes(300, 200);
    for (int x = 0; x < 300; x += 6)
        stripes.setRegion(x, 0, 3, 200);
    EXPECT_TRUE(zxing::maxicode::findRingCentres(stripes, 3).empty());
    EXPECT_TRUE(zxing::maxicode::findRingCentres(BitMatrix(300, 200), 3).empty());
}

} // namespace
