#include "localization/BcFourStateCodeFinder.h"

#include "base/KbImageGray8U.h"
#include "base/KbImageRGB8U.h"
#include "engine/BcBarcodeLocation.h"
#include "localization/BarcodeLocalizationFixture.h"
#include "tests/readers/multiline/StackedFrame.h"
#include "tests/symbologies/decoders/ZintFourStateCodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A 4-state code as zint draws it: ascenders three modules, tracker band two,
// descenders three, each bar a module wide with a module between bars.
stackedframe::Symbol fourState(const zintcodes::FourStateCode& code) {
    stackedframe::Symbol symbol;
    for (const char* row : code.rows)
        symbol.rows.push_back(zintdump::modules(row));
    symbol.heights = {3, 2, 3};
    return symbol;
}

struct Placed {
    codeframe::Gray frame;
    KbVector2<float> centre;
};

// The code turned counter-clockwise by the angle, blurred and noisy as a camera sees it.
Placed place(const stackedframe::Symbol& symbol, float moduleSize, float angle, KbVector2<float> centre,
             float noise = 3.0f) {
    Placed placed{codeframe::Gray(180), centre};
    stackedframe::drawSymbol(placed.frame, symbol, moduleSize, angle, centre.x, centre.y);
    codeframe::degrade(placed.frame, {0.6f, noise, 9});
    return placed;
}

std::vector<std::shared_ptr<BcBarcodeLocation>> find(codeframe::Gray& frame, KbRectangle<int> area = {}) {
    const KbImageGray8U image(frame.pixels.data(), frame.width, frame.height, false);
    if (area.width == 0)
        area = {0, 0, frame.width, frame.height};
    return bcFindFourStateCodes(image, area);
}

// The angle between the location's reading direction and the code's, ignoring which way
// it reads, in degrees.
float angleOff(const BcBarcodeLocation& location, float angle) {
    const KbVector2<float> d = location.getDirection();
    const float found = std::atan2(-d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    const float off = std::fmod(std::fabs(found - angle), 180.0f);
    return std::min(off, 180.0f - off);
}

TEST(FourStateCodeFinder, FindsCodesOfEverySizeAtAnyTurnAlongTheirBars) {
    struct Case {
        const zintcodes::FourStateCode& code;
        float moduleSize;
    };
    // Bar pitches of 3, 4 and 12 pixels: the last only at half size shows whole. Without
    // noise the frame is smooth but for the code, and only the code's blocks are summed.
    const Case cases[] = {{zintcodes::kRm4scc[0], 1.5f}, {zintcodes::kKix[0], 2.0f}, {zintcodes::kRm4scc[3], 6.0f}};
    for (const Case& c : cases) {
        const stackedframe::Symbol symbol = fourState(c.code);
        const float length = float(symbol.width()) * c.moduleSize;
        for (const float noise : {3.0f, 0.0f})
            for (const float angle : {0.0f, 20.0f, 45.0f, 90.0f, 115.0f, 160.0f}) {
                Placed placed = place(symbol, c.moduleSize, angle, {600.0f, 380.0f}, noise);
                const auto found = find(placed.frame);
                ASSERT_EQ(found.size(), 1u) << c.code.text << " at " << angle << " noise " << noise;
                const BcBarcodeLocation& location = *found[0];
                EXPECT_EQ(location.kind(), BcBarcodeLocation::kKind1d);
                EXPECT_LT(angleOff(location, angle), 1.5f) << c.code.text << " at " << angle;
                const KbVector2<int> centre = location.getCenter();
                EXPECT_LT(std::hypot(float(centre.x) - placed.centre.x, float(centre.y) - placed.centre.y), 0.1f * length)
                    << c.code.text << " at " << angle;
                EXPECT_GT(float(location.getLength()), 0.8f * length) << c.code.text << " at " << angle;
            }
    }
}

// Whether one of the locations reads along the code within two degrees, has its centre
// line within two pixels of the tracker band's and its ends within a bar pitch of the
// code's or beyond them, by no more than a quarter of the code's length.
bool locatesCode(const std::vector<std::shared_ptr<BcBarcodeLocation>>& found, const Placed& placed, float angle,
                 float length, float pitch) {
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    const KbVector2<float> along{std::cos(radians), -std::sin(radians)};
    const KbVector2<float> across{-along.y, along.x};
    return std::any_of(found.begin(), found.end(), [&](const auto& location) {
        const auto offset = [&](KbVector2<int> p) { return KbVector2<float>{float(p.x), float(p.y)} - placed.centre; };
        const KbVector2<float> start = offset(location->getStartPoint());
        const KbVector2<float> end = offset(location->getEndPoint());
        const float a = kbDot(start, along), b = kbDot(end, along);
        const float first = std::min(a, b), last = std::max(a, b);
        return angleOff(*location, angle) <= 2.0f && std::fabs(kbDot(start + end, across) / 2.0f) <= 2.0f &&
               first <= -length / 2.0f + pitch && last >= length / 2.0f - pitch && first >= -0.75f * length &&
               last <= 0.75f * length;
    });
}

// Bars a pixel wide with a pixel between them: blur leaves them a faint ripple, at every
// turn, which the coarse blocks miss or turn towards the axes.
TEST(FourStateCodeFinder, LocatesCodesWithBarsAPixelWideAtEveryTurn) {
    for (const zintcodes::FourStateCode& code : {zintcodes::kRm4scc[0], zintcodes::kKix[0]}) {
        const stackedframe::Symbol symbol = fourState(code);
        const float length = float(symbol.width());
        for (const float noise : {3.0f, 0.0f})
            for (float angle = 0.0f; angle < 180.0f; angle += 15.0f) {
                // Off the pixel grid by a quarter pixel, so that no bar straddles two pixels evenly.
                Placed placed = place(symbol, 1.0f, angle, {600.25f, 380.25f}, noise);
                EXPECT_TRUE(locatesCode(find(placed.frame), placed, angle, length, 2.0f))
                    << code.text << " at " << angle << " noise " << noise;
            }
    }
}

// Along the axes, bars an eighth of a pixel off straddling pixel pairs evenly keep only a
// faint ripple beside the sharp ends of the ascenders and descenders.
TEST(FourStateCodeFinder, LocatesCodesWithBarsAPixelWideStraddlingPixelsAlongTheAxes) {
    for (const zintcodes::FourStateCode& code : {zintcodes::kRm4scc[0], zintcodes::kKix[0]}) {
        const stackedframe::Symbol symbol = fourState(code);
        const float length = float(symbol.width());
        for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f}) {
            Placed placed = place(symbol, 1.0f, angle, {600.125f, 380.125f});
            EXPECT_TRUE(locatesCode(find(placed.frame), placed, angle, length, 2.0f)) << code.text << " at " << angle;
        }
    }
}

// In noise of fourteen grey levels the ripple of such bars is weaker than the noise; along
// an axis, where the bars meet the pixel grid at one phase all along, weaker still.
TEST(FourStateCodeFinder, LocatesCodesWithBarsAPixelWideInStrongNoise) {
    const stackedframe::Symbol symbol = fourState(zintcodes::kRm4scc[1]);
    struct Case {
        float angle;
        KbVector2<float> centre;
    };
    for (const Case& c : {Case{20.0f, {500.25f, 300.25f}}, Case{45.0f, {500.25f, 300.25f}},
                          Case{110.0f, {500.25f, 300.25f}}, Case{180.0f, {500.0f, 300.0f}}}) {
        Placed placed = place(symbol, 1.0f, c.angle, c.centre, 14.0f);
        EXPECT_TRUE(locatesCode(find(placed.frame), placed, c.angle, float(symbol.width()), 2.0f)) << c.angle;
    }
}

// Labels, strokes and blobs whose edges are one-way and sharp, and a comb of fine lines
// too short for a code, give no location.
TEST(FourStateCodeFinder, FindsNothingInLabelsStrokesAndShortCombs) {
    codeframe::Gray frame(150);
    const auto fill = [&frame](int x0, int y0, int w, int h, unsigned char level) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)] = level;
    };
    fill(100, 100, 300, 60, 225);
    fill(500, 200, 60, 3, 60);
    fill(600, 300, 4, 50, 60);
    fill(700, 400, 40, 17, 60);
    for (int x = 900; x < 920; x += 2)
        fill(x, 500, 1, 8, 40);
    codeframe::degrade(frame, {0.6f, 4.0f, 5});
    EXPECT_TRUE(find(frame).empty());
}

// Bar pitches of 3 pixels on a label lighter than the ground, at turns and places where
// blocks of the label's edges join the code's chain and thicken it.
TEST(FourStateCodeFinder, FindsCodesOnLabelsWhoseEdgesThickenTheirChain) {
    const stackedframe::Symbol symbol = stackedframe::onLabel(fourState(zintcodes::kRm4scc[0]), 10);
    struct Case {
        float angle;
        KbVector2<float> centre;
    };
    for (const Case& c : {Case{65.0f, {500.75f, 300.375f}}, Case{155.0f, {500.0f, 300.0f}}}) {
        Placed placed{codeframe::Gray(170), c.centre};
        stackedframe::drawSymbol(placed.frame, symbol, 1.5f, c.angle, c.centre.x, c.centre.y);
        codeframe::degrade(placed.frame, {0.6f, 4.0f, 9});
        const auto found = find(placed.frame);
        ASSERT_EQ(found.size(), 1u) << c.angle;
        EXPECT_LT(angleOff(*found[0], c.angle), 1.5f) << c.angle;
    }
}

// Bars a pixel wide on a label: blocks over the code and the label's edges along it are
// less one-way than the code alone, KIX's the least, its ascenders and descenders
// gathering in fours.
TEST(FourStateCodeFinder, LocatesCodesWithBarsAPixelWideOnLabels) {
    const stackedframe::Symbol bare = fourState(zintcodes::kKix[0]);
    const stackedframe::Symbol symbol = stackedframe::onLabel(bare, 10);
    struct Case {
        float angle;
        KbVector2<float> centre;
    };
    for (const Case& c : {Case{30.0f, {500.5f, 300.5f}}, Case{60.0f, {500.0f, 300.0f}},
                          Case{120.0f, {500.25f, 300.25f}}, Case{150.0f, {500.375f, 300.375f}}}) {
        Placed placed{codeframe::Gray(170), c.centre};
        stackedframe::drawSymbol(placed.frame, symbol, 1.0f, c.angle, c.centre.x, c.centre.y);
        codeframe::degrade(placed.frame, {0.6f, 4.0f, 9});
        EXPECT_TRUE(locatesCode(find(placed.frame), placed, c.angle, float(bare.width()), 2.0f)) << c.angle;
    }
}

TEST(FourStateCodeFinder, FindsCodesInNoiseButNotNoiseNorOtherCodes) {
    const stackedframe::Symbol symbol = fourState(zintcodes::kRm4scc[1]);
    Placed noisy = place(symbol, 2.0f, 30.0f, {400.0f, 300.0f}, 14.0f);
    EXPECT_EQ(find(noisy.frame).size(), 1u);

    codeframe::Gray blank(180);
    codeframe::degrade(blank, {0.6f, 14.0f, 3});
    EXPECT_TRUE(find(blank).empty());
    // A linear code is as high as it is long, or a half of it.
    locfixture::Frame code128 = locfixture::codeFrame(30.0f, {640.0f, 360.0f}, 2.0f);
    EXPECT_TRUE(find(code128.gray).empty());
}

// A linear code's bars run on far past a 4-state code's height and its chain is refused;
// a 4-state code of bars as fine running the same way just beyond the join's reach of it
// keeps its own chain.
TEST(FourStateCodeFinder, LocatesCodesBesideTheBarsOfALinearCode) {
    const stackedframe::Symbol symbol = fourState(zintcodes::kRm4scc[0]);
    for (const float angle : {0.0f, 30.0f, 90.0f}) {
        const KbVector2<float> centre{640.0f, 360.0f};
        locfixture::Frame code128 = locfixture::codeFrame(angle, centre, 2.0f);
        // Half the linear code's height (half its length), then a gap of 20 pixels.
        const float radians = angle * std::numbers::pi_v<float> / 180.0f;
        const KbVector2<float> across{std::sin(radians), std::cos(radians)};
        Placed placed{std::move(code128.gray), centre + across * 120.0f};
        stackedframe::drawSymbol(placed.frame, symbol, 1.0f, angle, placed.centre.x, placed.centre.y);
        codeframe::degrade(placed.frame, {0.6f, 3.0f, 9});
        EXPECT_TRUE(locatesCode(find(placed.frame), placed, angle, float(symbol.width()), 2.0f)) << angle;
    }
}

// A colour frame is read through copies of its grey rows: every finder must find the same
// locations in it as in the grey frame, fine bars fitted to their band among them.
TEST(FourStateCodeFinder, FindsTheSameLocationsInAColourFrameAsInItsGrey) {
    for (const float angle : {0.0f, 35.0f, 90.0f}) {
        Placed placed = place(fourState(zintcodes::kKix[0]), 1.0f, angle, {600.25f, 380.25f});
        const codeframe::Gray& gray = placed.frame;
        KbImageRGB8U colour(gray.width, gray.height, KbImageType::RGB8U);
        for (int y = 0; y < gray.height; ++y)
            for (int x = 0; x < gray.width; ++x) {
                const int level = gray.pixels[size_t(y) * size_t(gray.width) + size_t(x)];
                colour.setRGB(x, y, level, level, level, 255);
            }
        const auto inGray = find(placed.frame);
        const auto inColour = bcFindFourStateCodes(colour, {0, 0, gray.width, gray.height});
        ASSERT_FALSE(inGray.empty()) << angle;
        ASSERT_EQ(inColour.size(), inGray.size()) << angle;
        for (size_t i = 0; i < inGray.size(); ++i)
            for (size_t corner = 0; corner < 4; ++corner)
                EXPECT_EQ(inColour[i]->corner(corner), inGray[i]->corner(corner)) << angle << " corner " << corner;
    }
}

TEST(FourStateCodeFinder, LooksOnlyInsideTheArea) {
    const stackedframe::Symbol symbol = fourState(zintcodes::kKix[1]);
    Placed placed = place(symbol, 2.0f, 0.0f, {300.0f, 200.0f});
    EXPECT_EQ(find(placed.frame, {100, 100, 400, 200}).size(), 1u);
    EXPECT_TRUE(find(placed.frame, {640, 0, 640, 720}).empty());
    // An area reaching past the frame is cut to it.
    EXPECT_EQ(find(placed.frame, {-50, -50, 2000, 2000}).size(), 1u);
    EXPECT_TRUE(find(placed.frame, {1270, 700, 5, 5}).empty());
}

} // namespace
