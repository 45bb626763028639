#include "readers/multiline/BcSharpRM4SCCReader.h"

#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "tests/readers/multiline/FourStateBars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 240;
constexpr int kHeight = 160;
constexpr double kLight = 225;
constexpr double kInk = 35;
constexpr double kGround = 170;

// A code's bars as a printer lays them out, in pitches: a bar half a pitch wide; the
// ascender zone 1.5 pitches high, the tracker band 1, the descender zone 1.5.
struct Layout {
    double pitch = 2.0;
    double angleDegrees = 0.0;
    double centreX = kWidth / 2.0;
    double centreY = kHeight / 2.0;
    // The standard deviation of the camera's noise, in grey levels.
    double noise = 4.0;
    // The code's height at its last bar as a share of that at its first, as a code seen
    // obliquely from before its start shows; the pitch at its middle stays the one above.
    double keystone = 1.0;
};

constexpr double kAscender = 1.5;
constexpr double kTracker = 1.0;
constexpr double kCodeHeight = 2 * kAscender + kTracker;
constexpr double kQuietPitches = 5.0;

// On a grey ground, a light label with the code, sampled 3 x 3 times per pixel, then
// blurred (sigma 0.6) and noisy as a camera leaves it.
std::vector<uint8_t> drawFrame(const std::vector<BcBarState>& states, const Layout& layout, std::mt19937& random) {
    const double a = layout.angleDegrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double length = double(states.size()) - 0.5;
    // Seen obliquely, a point x pixels along from the middle lies at x / (1 - nearness * x)
    // along the code and its height grows by the same factor.
    const double nearness = (1 - layout.keystone) / (1 + layout.keystone) / (length * layout.pitch / 2);
    std::vector<double> frame(size_t(kWidth) * kHeight, kGround);
    constexpr int kSamples = 3;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int label = 0;
            int ink = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const double dx = x + (sx + 0.5) / kSamples - layout.centreX;
                    const double dy = y + (sy + 0.5) / kSamples - layout.centreY;
                    // In pitches, from the start of the first bar and the top of the ascenders.
                    const double x = dx * c + dy * s;
                    const double depth = 1 - nearness * x;
                    if (depth <= 0)
                        continue;
                    const double u = x / depth / layout.pitch + length / 2;
                    const double v = (-dx * s + dy * c) / depth / layout.pitch + kCodeHeight / 2;
                    if (u < -kQuietPitches || u > length + kQuietPitches || v < -kQuietPitches ||
                        v > kCodeHeight + kQuietPitches)
                        continue;
                    ++label;
                    const double bar = std::floor(u);
                    if (u < 0 || bar >= double(states.size()) || u - bar >= 0.5)
                        continue;
                    const BcBarState state = states[size_t(bar)];
                    const double top = state.ascender ? 0 : kAscender;
                    const double bottom = kAscender + kTracker + (state.descender ? kAscender : 0);
                    ink += v >= top && v < bottom;
                }
            if (label == 0)
                continue;
            double& pixel = frame[size_t(y) * kWidth + x];
            pixel = (kLight * (label - ink) + kInk * ink + pixel * (kSamples * kSamples - label)) / (kSamples * kSamples);
        }
    constexpr double kSigma = 0.6;
    constexpr int kRadius = 2;
    std::vector<double> kernel;
    double sum = 0;
    for (int i = -kRadius; i <= kRadius; ++i)
        sum += kernel.emplace_back(std::exp(-i * i / (2 * kSigma * kSigma)));
    for (double& k : kernel)
        k /= sum;
    std::vector<double> along(frame.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double acc = 0;
            for (int i = -kRadius; i <= kRadius; ++i)
                acc += kernel[size_t(i + kRadius)] * frame[size_t(y) * kWidth + std::clamp(x + i, 0, kWidth - 1)];
            along[size_t(y) * kWidth + x] = acc;
        }
    std::normal_distribution<double> noise(0, layout.noise);
    std::vector<uint8_t> pixels(frame.size());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            double acc = 0;
            for (int i = -kRadius; i <= kRadius; ++i)
                acc += kernel[size_t(i + kRadius)] * along[size_t(std::clamp(y + i, 0, kHeight - 1)) * kWidth + x];
            pixels[size_t(y) * kWidth + x] = uint8_t(std::clamp(std::lround(acc + noise(random)), 0L, 255L));
        }
    return pixels;
}

// The location a finder would give: around the bars, turned and moved a little off them,
// as high as the code or as given.
BcBarcodeLocation locationOf(size_t bars, const Layout& layout, double turnDegrees, double offAlong,
                             double offAcross, double heightPitches = kCodeHeight) {
    const double a = (layout.angleDegrees + turnDegrees) * std::numbers::pi / 180.0;
    const double ux = std::cos(a);
    const double uy = std::sin(a);
    const double halfLength = (double(bars) - 0.5) * layout.pitch / 2;
    const double halfHeight = heightPitches * layout.pitch / 2;
    const double cx = layout.centreX + offAlong * ux - offAcross * uy;
    const double cy = layout.centreY + offAlong * uy + offAcross * ux;
    const double su[4] = {-halfLength, halfLength, halfLength, -halfLength};
    const double sv[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
    std::vector<KbVector2<int>> corners;
    for (int i = 0; i < 4; ++i)
        corners.push_back({int(std::lround(cx + su[i] * ux - sv[i] * uy)), int(std::lround(cy + su[i] * uy + sv[i] * ux))});
    BcBarcodeLocation location(corners);
    location.setKind(BcBarcodeLocation::kKind1d);
    return location;
}

struct Postal {
    BcActiveSymbologyManager manager;
    Postal() {
        manager.setSymbologyEnabled(BcSymbology::rm4scc, true);
        manager.setSymbologyEnabled(BcSymbology::kix, true);
    }
};

struct Reading {
    std::string text;
    // The middle of the refined location.
    KbVector2<float> centre;
};

Reading readGray(BcSharpRM4SCCReader& reader, const std::vector<uint8_t>& pixels, const BcBarcodeLocation& location) {
    std::vector<uint8_t> copy = pixels;
    const KbImageGray8U image(copy.data(), kWidth, kHeight, false);
    const auto results = reader.readGray(image, location);
    if (!results || results->empty() || !results->front()->barcode())
        return {};
    Reading reading{results->front()->barcode()->data(), {}};
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<int> corner = results->front()->refinedLocation()->corner(i);
        reading.centre = reading.centre + KbVector2<float>{float(corner.x), float(corner.y)} * 0.25f;
    }
    return reading;
}

std::string readText(BcSharpRM4SCCReader& reader, const std::vector<uint8_t>& pixels,
                     const BcBarcodeLocation& location) {
    return readGray(reader, pixels, location).text;
}

// Bars a pixel wide a pixel apart, at every turn, with a location a finder might give:
// turned two or eight degrees off the code and moved a few pixels along and across it.
TEST(PostalGrayReading, ReadsCodesOfTwoPixelPitchAtEveryTurn) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    std::mt19937 random(5);
    std::uniform_real_distribution<double> place(-8.0, 8.0);
    const zintcodes::FourStateCode* codes[] = {&zintcodes::kRm4scc[0], &zintcodes::kKix[0], &zintcodes::kRm4scc[3],
                                               &zintcodes::kKix[1]};
    int frames = 0;
    int read = 0;
    for (int angle = 0; angle < 360; angle += 15) {
        int readHere = 0;
        for (size_t c = 0; c < std::size(codes); ++c)
            for (const double turn : {-2.0, 8.0}) {
                const std::vector<BcBarState> states = barStates(*codes[c]);
                const Layout layout{2.0, double(angle), kWidth / 2.0 + place(random), kHeight / 2.0 + place(random)};
                const Reading reading = readGray(reader, drawFrame(states, layout, random),
                                                 locationOf(states.size(), layout, c % 2 ? -turn : turn, 3.0, -2.0));
                EXPECT_TRUE(reading.text.empty() || reading.text == codes[c]->text)
                    << codes[c]->text << " at " << angle << " degrees: " << reading.text;
                ++frames;
                if (reading.text != codes[c]->text)
                    continue;
                ++readHere;
                // The refined location lies on the bars, not on the location given.
                EXPECT_NEAR(reading.centre.x, layout.centreX, 1.5) << codes[c]->text << " at " << angle << " degrees";
                EXPECT_NEAR(reading.centre.y, layout.centreY, 1.5) << codes[c]->text << " at " << angle << " degrees";
            }
        EXPECT_GE(readHere, 6) << "at " << angle << " degrees";
        read += readHere;
    }
    EXPECT_GE(read, frames * 19 / 20);
}

// Noise as strong as the bars' contrast at this pitch: over all the rows around the code
// it drowns the comb of the bars; over the rows of the code alone it does not. A location
// as close as a good finder's, twice as high as the code, as finders give.
TEST(PostalGrayReading, ReadsCodesOfTwoPixelPitchOnANoisyGround) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    std::mt19937 random(7);
    const zintcodes::FourStateCode* codes[] = {&zintcodes::kRm4scc[0], &zintcodes::kKix[0]};
    int frames = 0;
    int read = 0;
    for (int angle = 0; angle < 180; angle += 15)
        for (const zintcodes::FourStateCode* code : codes)
            for (int repeat = 0; repeat < 3; ++repeat) {
                const std::vector<BcBarState> states = barStates(*code);
                Layout layout{2.0, double(angle)};
                layout.noise = 14.0;
                const BcBarcodeLocation location = locationOf(states.size(), layout, 1.0, 1.0, 1.0, 2 * kCodeHeight);
                const std::string text = readText(reader, drawFrame(states, layout, random), location);
                EXPECT_TRUE(text.empty() || text == code->text) << code->text << " at " << angle << " degrees: " << text;
                ++frames;
                read += text == code->text;
            }
    EXPECT_GE(read, frames * 19 / 20) << read << " of " << frames;
}

// The reader keeps its buffers from one location to the next: a short code reads the same
// after a long one as before it.
TEST(PostalGrayReading, ReadsACodeAlikeBeforeAndAfterALongerOne) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    std::mt19937 random(13);
    const Layout layout{2.0, 10.0};
    const std::vector<BcBarState> shortStates = barStates(zintcodes::kRm4scc[0]);
    const std::vector<BcBarState> longStates = barStates(zintcodes::kRm4scc[2]);
    const std::vector<uint8_t> shortFrame = drawFrame(shortStates, layout, random);
    const BcBarcodeLocation shortLocation = locationOf(shortStates.size(), layout, 2.0, 1.0, 1.0);
    const Reading before = readGray(reader, shortFrame, shortLocation);
    ASSERT_EQ(before.text, zintcodes::kRm4scc[0].text);
    readGray(reader, drawFrame(longStates, layout, random), locationOf(longStates.size(), layout, 2.0, 1.0, 1.0));
    const Reading after = readGray(reader, shortFrame, shortLocation);
    EXPECT_EQ(after.text, before.text);
    EXPECT_EQ(after.centre.x, before.centre.x);
    EXPECT_EQ(after.centre.y, before.centre.y);
}

// Seen obliquely, the pitch shrinks along the code by half and its height by a quarter,
// either way along it: one pitch for the whole code puts its bars off by half a pitch at
// both ends. At a pitch of 4 in its middle the code's coarse end would binarize, its fine
// end not.
TEST(PostalGrayReading, ReadsCodesSeenObliquely) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    std::mt19937 random(17);
    const zintcodes::FourStateCode* codes[] = {&zintcodes::kRm4scc[0], &zintcodes::kKix[0]};
    int frames = 0;
    int read = 0;
    for (const double keystone : {0.75, 1 / 0.75})
        for (const double pitch : {2.5, 4.0})
            for (int angle = 0; angle < 360; angle += 45)
                for (const zintcodes::FourStateCode* code : codes) {
                    const std::vector<BcBarState> states = barStates(*code);
                    Layout layout{pitch, double(angle)};
                    layout.keystone = keystone;
                    // The location a finder gives spans the bars as they are seen.
                    const double halfLength = (double(states.size()) - 0.5) * pitch / 2;
                    const double nearness = (1 - keystone) / (1 + keystone) / halfLength;
                    const double first = -halfLength / (1 - nearness * halfLength);
                    const double last = halfLength / (1 + nearness * halfLength);
                    const BcBarcodeLocation location =
                        locationOf(states.size(), layout, 1.0, (first + last) / 2, 1.0);
                    const std::string text = readText(reader, drawFrame(states, layout, random), location);
                    EXPECT_TRUE(text.empty() || text == code->text)
                        << code->text << " at " << angle << " degrees: " << text;
                    ++frames;
                    read += text == code->text;
                }
    EXPECT_GE(read, frames * 3 / 4) << read << " of " << frames;
}

// A character of three ascenders is no character: taking its two darkest would make one up.
// Nor is a label without bars, or bars that all reach both ways, any code.
TEST(PostalGrayReading, ReadsNoTextFromGarbledBarsOrNone) {
    Postal postal;
    BcSharpRM4SCCReader reader(postal.manager);
    std::mt19937 random(11);
    const zintcodes::FourStateCode& kix = zintcodes::kKix[0];
    std::vector<BcBarState> garbled = barStates(kix);
    // The fifth character holds two ascenders and two descenders; one more ascender.
    for (size_t k = 16; k < 20; ++k)
        if (!garbled[k].ascender) {
            garbled[k].ascender = 1;
            break;
        }
    const std::vector<BcBarState> full(garbled.size(), BcBarState{1, 1});
    for (const int angle : {0, 30, 75, 120}) {
        const Layout layout{2.0, double(angle)};
        EXPECT_EQ(readText(reader, drawFrame(barStates(kix), layout, random), locationOf(garbled.size(), layout, 0, 0, 0)),
                  kix.text)
            << angle;
        EXPECT_EQ(readText(reader, drawFrame(garbled, layout, random), locationOf(garbled.size(), layout, 0, 0, 0)), "")
            << angle;
        EXPECT_EQ(readText(reader, drawFrame(full, layout, random), locationOf(full.size(), layout, 0, 0, 0)), "")
            << angle;
        EXPECT_EQ(readText(reader, drawFrame({}, layout, random), locationOf(garbled.size(), layout, 0, 0, 0)), "")
            << angle;
    }
}

} // namespace
