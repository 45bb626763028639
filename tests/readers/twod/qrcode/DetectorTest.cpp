/*
 * Draws QR and Micro QR symbols at known places in a frame, runs the detector or the whole reader
 * on it, and compares the format, text, corner points or sampled modules with what was drawn. Most
 * tests pass a matrix from qrModules() through qrframes::renderSymbol() to readFrame(), and
 * cornerError() maps the symbol's corners with the same Placement that rendered it. Others call
 * the detector directly, to see results that decoding would hide. The tests on the fixture need
 * zint; the dimension test at the end works on hand-made finder patterns.
 */
#include "readers/twod/qrcode/Detector.h"

#include "readers/twod/String.h"
#include "readers/twod/qrcode/Decoder.h"
#include "readers/twod/qrcode/QRCodeReader.h"

#include "QrTestImages.h"
#include "QrTestSymbols.h"
#include "readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using zxing::BitMatrix;
using zxing::Ref;
using zxing::Result;

constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;

struct Reading {
    int format = -1;  // -1: nothing found
    std::string text;
    std::vector<KbVector2<float>> points;
};

// A new reader per call keeps settings from carrying over. A null result leaves format -1, an
// empty text and no points, so callers compare fields without a null check.
Reading readFrame(const BitMatrix& frame, bool qr, bool microQr) {
    zxing::qrcode::QRCodeReader reader(zxing::qrcode::detectQrSymbol);
    reader.qrEnabled = qr;
    reader.microQrEnabled = microQr;
    const Ref<Result> result = reader.decode(frame);
    Reading reading;
    if (!result)
        return reading;
    reading.format = result->getFormat();
    if (result->getText())
        reading.text = result->getText()->getText();
    reading.points = result->getPoints();
    return reading;
}

// The largest distance of a detected corner from the drawn one, in modules.
float cornerError(const Reading& reading, const BitMatrix& modules, const qrframes::Placement& at) {
    // The symbol is square, so its width in modules serves for both axes.
    const float d = float(modules.getWidth());
    // The outer corners run top-left, top-right, bottom-right, bottom-left. The loop pairs them
    // with the detected points by index, so the reader has to return its points in this order.
    const KbVector2<float> corners[] = {{0, 0}, {d, 0}, {d, d}, {0, d}};
    // A failed read has no points. Infinity then fails the EXPECT_LT checks of the callers, and
    // the loop never indexes past the end.
    if (reading.points.size() != 4)
        return INFINITY;
    float worst = 0;
    for (size_t i = 0; i < 4; ++i) {
        const KbVector2<float> drawn = qrframes::imagePoint(modules, at, corners[i].x, corners[i].y);
        // Dividing by the module size makes one limit serve all scales: 3 pixels off at 4 pixels
        // per module counts as 0.75.
        worst = std::max(worst, std::sqrt(kbSquaredLength(reading.points[i] - drawn)) / at.moduleSize);
    }
    return worst;
}

// Fixing the version sets the size whatever the text: version v is 17 + 4v modules wide. The
// single quotes keep a text with spaces in one argument, so the text itself must not contain a
// single quote.
Ref<BitMatrix> qrModules(int version, const std::string& text) {
    return twodtest::zintMatrix("-b 58 --vers=" + std::to_string(version) + " -d '" + text + "'");
}

class DetectorTest : public ::testing::Test {
protected:
    // A skip in SetUp() keeps the test body from running, so the tests can ask zint for symbols
    // without checking first.
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }
};

TEST_F(DetectorTest, ReadsQrCodesOfEveryAlignmentGroupAtAnyAngle) {
    struct Case {
        int version;
        float moduleSize;
        std::vector<float> angles;
    };
    // One version per alignment-pattern count, at the angles at which it fits
    // the frame.
    const std::vector<float> all{0, 30, 45, 90};
    // Version 40 is 177 modules wide, 531 pixels at this scale. Upright that fits the frame height
    // of 720, but at 30 degrees it would span about 725 pixels and at 45 about 751.
    const Case cases[] = {{1, 3, all},  {2, 3, all},  {6, 4, all},  {7, 3, all},
                          {14, 3, all}, {21, 3, all}, {28, 3, all}, {40, 3, {0, 90}}};
    for (const auto& c : cases) {
        const std::string text = "Version " + std::to_string(c.version);
        const auto modules = qrModules(c.version, text);
        for (const float angle : c.angles) {
            // The last field is the tilt, which is 0 except in ReadsUnderMildPerspective.
            const qrframes::Placement at{640, 360, c.moduleSize, angle, 0};
            const Reading reading = readFrame(*qrframes::renderSymbol(*modules, frameWidth, frameHeight, at), true, false);
            EXPECT_EQ(reading.format, Result::qrCodeFormat) << "version " << c.version << " angle " << angle;
            EXPECT_EQ(reading.text, text) << "version " << c.version << " angle " << angle;
            EXPECT_LT(cornerError(reading, *modules, at), 1.0f) << "version " << c.version << " angle " << angle;
        }
    }
}

// Compares the detector's bits with the drawn modules before any decoding, because error
// correction would hide wrongly sampled modules.
TEST_F(DetectorTest, SamplesEveryModuleOfLargeSymbolsThroughTheAlignmentGrid) {
    for (const int version : {7, 22, 33}) {
        const auto modules = qrModules(version, "grid");
        const qrframes::Placement at{640, 360, 3, 17, 0};
        const auto frame = qrframes::renderSymbol(*modules, frameWidth, frameHeight, at);
        zxing::qrcode::Detector detector(*frame);
        const auto result = detector.detect(true, false, nullptr);
        ASSERT_TRUE(result) << version;
        const auto bits = (*result)->getBits();
        // The loop reads both matrices at the same coordinates, so their sizes must agree first. A
        // dimension wrong by one version would be 4 modules off.
        ASSERT_EQ(bits->getWidth(), modules->getWidth()) << version;
        // Counting the differences gives one message per version instead of one per wrong module.
        int differing = 0;
        for (int y = 0; y < bits->getHeight(); ++y)
            for (int x = 0; x < bits->getWidth(); ++x)
                differing += bits->get(x, y) != modules->get(x, y);
        EXPECT_EQ(differing, 0) << version;
    }
}

// Perspective moves the fourth corner away from the parallelogram that the three finders span, so
// the corner check fails if the tilt is ignored. Version 3 has one alignment pattern to correct
// this with, version 10 has six.
TEST_F(DetectorTest, ReadsUnderMildPerspective) {
    for (const int version : {3, 10}) {
        const auto modules = qrModules(version, "tilted");
        for (const float tilt : {-0.1f, 0.1f}) {
            const qrframes::Placement at{640, 360, 4, 25, tilt};
            const Reading reading =
                readFrame(*qrframes::renderSymbol(*modules, frameWidth, frameHeight, at), true, false);
            EXPECT_EQ(reading.text, "tilted") << version << " " << tilt;
            EXPECT_LT(cornerError(reading, *modules, at), 1.0f) << version << " " << tilt;
        }
    }
}

TEST_F(DetectorTest, ReadsQrencodeSymbols) {
    // Only the exit status counts, and the shell returns a non-zero one when the command is
    // missing. The fixture asks for zint as well, so this test runs only where both tools are
    // installed.
    if (std::system("qrencode --version > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "qrencode is not installed";
    for (const int version : {2, 9, 17}) {
        const auto modules = qrtest::qrencodeSymbol("-l Q -v " + std::to_string(version), "from qrencode");
        const Reading reading =
            readFrame(*qrframes::renderSymbol(*modules, frameWidth, frameHeight, {600, 380, 3.5f, 63, 0}), true, false);
        EXPECT_EQ(reading.text, "from qrencode") << version;
    }
}

// Painting over a finder's centre leaves its outer ring: the finder search
// misses it and the timing patterns lead to it.
TEST_F(DetectorTest, RecoversPaintedOutFinders) {
    struct Case {
        int version;
        std::vector<int> painted;  // 0 top-left, 1 top-right, 2 bottom-left
    };
    // The cases with two painted finders leave each of the three in turn as the only intact one.
    const Case cases[] = {{2, {1}}, {2, {2}}, {5, {0}}, {9, {1}}, {9, {2}}, {1, {1, 2}}, {3, {0, 1}},
                          {4, {0, 2}}, {6, {1, 2}}};
    for (const auto& c : cases) {
        // Painting changes the matrix, so each case starts from a new one.
        auto modules = qrModules(c.version, "painted");
        const int d = modules->getWidth();
        for (const int finder : c.painted) {
            // A finder is 7 modules wide and its 3 x 3 centre starts 2 modules in. On the far side
            // the finder starts at d - 7 and its centre at d - 5: module 20 for version 2, where d
            // is 25.
            const int x = finder == 1 ? d - 5 : 2;
            const int y = finder == 2 ? d - 5 : 2;
            qrframes::paintWhite(*modules, x, y, 3);
        }
        for (const float angle : {0.f, 30.f}) {
            const Reading reading =
                readFrame(*qrframes::renderSymbol(*modules, frameWidth, frameHeight, {640, 360, 4, angle, 0}), true,
                          false);
            EXPECT_EQ(reading.text, "painted") << "version " << c.version << " painted " << c.painted.size()
                                               << " first " << c.painted[0] << " angle " << angle;
        }
    }
}

// With the top-right or bottom-left finder painted out the scan sees two: the
// pair alone, without the one-finder road that detect() tries first, must place
// the symbol so that it decodes.
TEST_F(DetectorTest, CompletesTheSymbolFromTwoAdjacentFinderPatterns) {
    // Version 1 has no alignment pattern, versions 2 to 6 have one, and version 7 is the first to
    // carry version information.
    for (const int version : {1, 2, 4, 6, 7}) {
        for (const int painted : {1, 2}) {  // 1 top-right, 2 bottom-left
            auto modules = qrModules(version, "two finders");
            const int d = modules->getWidth();
            qrframes::paintWhite(*modules, painted == 1 ? d - 5 : 2, painted == 2 ? d - 5 : 2, 3);
            for (const float angle : {0.f, 90.f, 135.f}) {
                const auto frame = qrframes::renderSymbol(*modules, frameWidth, frameHeight, {640, 360, 4, angle, 0});
                zxing::qrcode::Detector detector(*frame);
                // The result is dropped on purpose. The call is made for its scan, which fills the
                // list that seenFinderPatterns() returns, so it has to come first.
                detector.detect(true, false, nullptr);
                const auto candidates = detector.seenFinderPatterns();
                // Three candidates would mean that the painted finder was still seen, and the test
                // would no longer exercise the pair.
                ASSERT_EQ(candidates.size(), 2u) << version << " " << painted << " " << angle;
                const auto geometry = detector.detectFromTwoFinderPatterns(candidates);
                ASSERT_TRUE(geometry) << version << " " << painted << " " << angle;
                const auto sampled = detector.sampleFinderGeometry(*geometry);
                ASSERT_TRUE(sampled) << version << " " << painted << " " << angle;
                // A geometry can be returned and sampled and still be wrong. Only a correct decode
                // shows that the missing finder was placed on the right side of the pair.
                const auto decoded = zxing::qrcode::Decoder().decode((*sampled)->getBits());
                ASSERT_TRUE(decoded && decoded->getText()) << version << " " << painted << " " << angle;
                EXPECT_EQ(decoded->getText()->getText(), "two finders") << version << " " << painted << " " << angle;
            }
        }
    }
}

TEST_F(DetectorTest, ReadsMicroQrWhenEnabled) {
    for (int version = 1; version <= 4; ++version) {
        // Digits are the one kind of data that all four versions can hold, M1 included.
        const auto modules = twodtest::zintMatrix("-b 97 --vers=" + std::to_string(version) + " -d 12345");
        for (const float angle : {0.f, 45.f, 90.f, 250.f}) {
            const auto frame = qrframes::renderSymbol(*modules, frameWidth, frameHeight, {640, 360, 5, angle, 0});
            const Reading micro = readFrame(*frame, false, true);
            EXPECT_EQ(micro.format, Result::microQrFormat) << "M" << version << " angle " << angle;
            EXPECT_EQ(micro.text, "12345") << "M" << version << " angle " << angle;
            EXPECT_EQ(readFrame(*frame, true, true).text, "12345") << "M" << version << " angle " << angle;
            // With Micro QR off the test does not demand an empty reading, only that no Micro QR
            // is reported.
            EXPECT_NE(readFrame(*frame, true, false).format, Result::microQrFormat) << "M" << version;
        }
    }
}

TEST_F(DetectorTest, ReadsQrCodesWithMicroQrEnabledToo) {
    for (const int version : {1, 4, 12}) {
        const auto modules = qrModules(version, "both on");
        const Reading reading =
            readFrame(*qrframes::renderSymbol(*modules, frameWidth, frameHeight, {640, 360, 4, 10, 0}), true, true);
        // A Micro QR symbol has a single finder, so a finder of a full symbol must not be taken
        // for one when both kinds are enabled.
        EXPECT_EQ(reading.format, Result::qrCodeFormat) << version;
        EXPECT_EQ(reading.text, "both on") << version;
    }
}

TEST_F(DetectorTest, FramesWithoutQrCodesGiveNoResult) {
    const Ref<BitMatrix> blank(new BitMatrix(frameWidth, frameHeight));
    Ref<BitMatrix> noise(new BitMatrix(frameWidth, frameHeight));
    // The fixed seed gives the same noise in each run. The bars below draw from the same
    // generator, so changing the noise loop changes the bars too.
    std::mt19937 random(7);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x)
            if (random() & 1)
                noise->set(x, y);
    // A 1D code: bars of one to four pixels over a band of the frame.
    Ref<BitMatrix> bars(new BitMatrix(frameWidth, frameHeight));
    // Each step draws a bar and leaves a gap of one to four pixels. The last bar starts at 999 at
    // most and so ends by 1002, inside the frame.
    for (int x = 200; x < 1000;) {
        const int width = 1 + int(random() % 4);
        for (int k = 0; k < width; ++k)
            for (int y = 300; y < 420; ++y)
                bars->set(x + k, y);
        x += width + 1 + int(random() % 4);
    }
    for (const auto* frame : {blank.get(), noise.get(), bars.get()}) {
        const Reading reading = readFrame(*frame, true, true);
        EXPECT_NE(reading.format, Result::qrCodeFormat);
        EXPECT_NE(reading.format, Result::microQrFormat);
    }
    // The blank frame has no dark pixel, so here the detector itself must give nothing. For the
    // other two frames only the reader's final answer is checked.
    zxing::qrcode::Detector detector(*blank);
    EXPECT_FALSE(detector.detect(true, true, nullptr));
}

TEST_F(DetectorTest, NothingIsSearchedWhenBothSymbologiesAreOff) {
    // The frame holds an upright symbol, so an empty result comes from the two switches and not
    // from the picture.
    const auto frame = qrframes::renderSymbol(*qrModules(1, "off"), 400, 400, {200, 200, 4, 0, 0});
    zxing::qrcode::Detector detector(*frame);
    // Starting from true shows that detect() clears the flag even when it searches for nothing.
    bool isMicroQr = true;
    EXPECT_FALSE(detector.detect(false, false, &isMicroQr));
    EXPECT_FALSE(isMicroQr);
}

TEST(DetectorDimension, RoundsTheFinderDistanceToAValidDimension) {
    // Centres 20 and 22 modules apart give a raw dimension of 28, and so on.
    struct Case {
        float spanModules;
        int dimension;
    };
    // Finder centres lie 3.5 modules inside the symbol's edges, so the raw dimension is the span
    // plus 7. Valid dimensions leave a remainder of 1 when divided by 4: raw 27, 28 and 30 go to
    // 29, raw 31 goes up to 33, and 21 and 29 stay.
    const Case cases[] = {{20, 29}, {21, 29}, {22, 29}, {23, 29}, {14, 21}, {24, 33}};
    for (const auto& c : cases) {
        const zxing::qrcode::FinderPattern topLeft(10, 10, 2);
        // The module size is 2 pixels, so a span of 23 modules puts this centre at x = 56.
        const zxing::qrcode::FinderPattern topRight(10 + 2 * c.spanModules, 10, 2);
        const zxing::qrcode::FinderPattern bottomLeft(10, 10 + 2 * c.spanModules, 2);
        EXPECT_EQ(zxing::qrcode::Detector::computeDimension(topLeft, topRight, bottomLeft, 2), c.dimension)
            << c.spanModules;
    }
}

}  // namespace
