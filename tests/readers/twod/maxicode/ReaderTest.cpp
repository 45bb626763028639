#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "engine/BcSymbologyExtensions.h"
#include "readers/twod/maxicode/BcZXingMaxiCodeReaderLinker.h"
#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/maxicode/MaxiCodeDrawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using maxicodetest::binarized;
using maxicodetest::frameWith;
using maxicodetest::Placement;
using zxing::BitMatrix;
using zxing::Ref;

// A square frame twice the symbol's size with the symbol in its middle, as a region
// centred on the symbol.
KbImageGray8U centredFrame(const KbImageGray8U& drawing, float pixelsPerModule, float degrees, bool mirrored = false) {
    const int size = int(2 * 30 * pixelsPerModule);
    return frameWith(drawing, {size, size}, {pixelsPerModule, degrees, {float(size) / 2, float(size) / 2}, mirrored});
}

// A 3 x 3 binomial blur, as a lens softens edges.
KbImageGray8U softened(const KbImageGray8U& sharp) {
    KbImageGray8U soft = sharp;
    for (int y = 1; y + 1 < sharp.height(); ++y)
        for (int x = 1; x + 1 < sharp.width(); ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += sharp.getPixel(x + dx, y + dy) * (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1);
            soft.setPixel(x, y, uint8_t(sum / 16));
        }
    return soft;
}

// The picture with a sensor's noise of the given deviation added.
KbImageGray8U withNoise(KbImageGray8U image, float deviation, unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0, deviation);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint8_t(std::clamp(float(image.getPixel(x, y)) + noise(random), 0.0f, 255.0f)));
    return image;
}

// A symbol of two pixels a module seen steeply from its left in the middle of a 150 x 150
// frame, softened as a lens does, with a sensor's noise where a seed is given (0: none).
KbImageGray8U steeplyOblique(const KbImageGray8U& drawing, float degrees, unsigned noiseSeed) {
    const KbImageGray8U soft = softened(frameWith(drawing, {150, 150}, {2, degrees, {75, 75}, false, 0.7f}));
    return noiseSeed == 0 ? soft : withNoise(soft, 14, noiseSeed);
}

struct TurnAndNoise {
    float angle;
    unsigned noiseSeed;
};

class MaxiCodeReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }
    void setMirrored(bool on) {
        manager_.symbologySettings().at(uint32_t(BcSymbology::maxicode))->setExtensionEnabled(kExtensionMirrored, on);
    }
    std::string read(const KbImageGray8U& frame) { return read(binarized(frame)); }
    // Read with the frame's grey beside its binarization, as the 2D reader hands it over.
    std::string readWithGrey(const KbImageGray8U& frame) {
        zxing::maxicode::MaxiCodeReader reader(manager_);
        reader.setGrayView({&frame, {0, 0}, 1});
        const auto result = reader.decode(*binarized(frame));
        return result ? result->getText()->getText() : "<none>";
    }
    std::string read(const Ref<BitMatrix>& image) {
        zxing::maxicode::MaxiCodeReader reader(manager_);
        const auto result = reader.decode(*image);
        return result ? result->getText()->getText() : "<none>";
    }

    BcActiveSymbologyManager manager_;
};

TEST_F(MaxiCodeReaderTest, ReadsTurnedSymbolsAtSeveralSizes) {
    const std::string text = "TURNED MAXICODE 42";
    int failures = 0;
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    for (const float pixelsPerModule : {3.0f, 4.0f, 5.0f, 6.0f})
        for (int angle = 0; angle < 360; angle += 15) {
            const std::string read = this->read(centredFrame(*drawing, pixelsPerModule, float(angle)));
            if (read != text) {
                ++failures;
                ADD_FAILURE() << pixelsPerModule << " px per module, angle " << angle << ": " << read;
            }
        }
    EXPECT_EQ(failures, 0);
}

// Drawn at four to six pixels a hexagon, zint puts hexagons and rows on whole pixels: its rows
// come closer than the hexagons' pitch asks for, and its rings a tenth to a quarter larger than
// the modules do, the more so upright than across.
TEST_F(MaxiCodeReaderTest, ReadsSymbolsAsZintDrawsThemAtAFewPixelsAModule) {
    const std::string text = "HELLO WORLD 1234567890";
    for (const std::string scale : {"0.4", "0.5", "0.6"}) {
        const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'", scale);
        ASSERT_TRUE(drawing);
        const float pixelsPerModule = float(drawing->width()) / 30;
        // Upright the drawing is set into the frame pixel for pixel.
        for (const float degrees : {0.0f, 30.0f, 90.0f, 137.0f}) {
            const KbImageGray8U frame = centredFrame(*drawing, pixelsPerModule, degrees);
            EXPECT_EQ(read(frame), text) << "scale " << scale << ", " << degrees << " degrees";
        }
    }
}

TEST_F(MaxiCodeReaderTest, ReadsSoftenedSymbolsOfThreePixelsAModule) {
    const std::string text = "SMALL MAXICODE";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    // Turns at which the grid fitted on the bull's-eye lies a module off at the corners.
    for (const float angle : {75.0f, 165.0f, 210.0f, 255.0f, 300.0f, 345.0f})
        EXPECT_EQ(read(softened(centredFrame(*drawing, 3, angle))), text) << angle;
}

// Seen obliquely at two pixels a module, the far side's modules about a pixel and a half, the
// binarization joins the rings to print and merges modules; the grey still shows them.
TEST_F(MaxiCodeReaderTest, ReadsObliqueSymbolsOfTwoPixelsAModuleFromTheGrey) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    // Turns at which the matrix alone reads nothing.
    for (const float angle : {0.0f, 20.0f, 45.0f, 70.0f, 90.0f, 135.0f})
        EXPECT_EQ(readWithGrey(frameWith(*drawing, {150, 150}, {2, angle, {75, 75}, false, 0.7f})), text) << angle;
}

// Softened as well, the matrix shows a bull's-eye that print moved off the rings' centre; the
// grey's search for the rings runs near it, their edges still point at the centre, and the
// symbol reads round it.
TEST_F(MaxiCodeReaderTest, ReadsSoftenedObliqueSymbolsOfTwoPixelsAModuleRoundTheGreysRings) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    // Turns at which the matrix's bull's-eye alone reads nothing; the symbol lies off the
    // region's centre.
    for (const float angle : {0.0f, 225.0f})
        EXPECT_EQ(readWithGrey(softened(frameWith(*drawing, {130, 130}, {2, angle, {62, 68}, false, 0.7f}))), text)
            << angle;
}

// Under a sensor's noise the binarization can break small oblique rings until the matrix shows
// no sign of them, while the grey still holds them: the grey round the region's centre is
// searched and the symbol reads. The matrix here is binarized from a far noisier copy.
TEST_F(MaxiCodeReaderTest, ReadsNoisyObliqueSymbolsWhoseMatrixShowsNoRings) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    for (const TurnAndNoise c : {TurnAndNoise{270, 1}, {300, 1}, {330, 1}, {0, 2}, {270, 2}}) {
        const KbImageGray8U grey =
            withNoise(softened(frameWith(*drawing, {130, 130}, {2, c.angle, {62, 68}, false, 0.7f})), 14, c.noiseSeed);
        zxing::maxicode::MaxiCodeReader reader(manager_);
        reader.setGrayView({&grey, {0, 0}, 1});
        const auto result = reader.decode(*binarized(withNoise(grey, 50, c.noiseSeed + 7)));
        EXPECT_EQ(result ? result->getText()->getText() : "<none>", text) << c.angle << " seed " << c.noiseSeed;
    }
}

// A location can take in the surface beside a small symbol and be centred well off it, farther
// than the grey is searched round the region's centre; the symbol's ink shows where to search.
TEST_F(MaxiCodeReaderTest, ReadsNoisyObliqueSymbolsFarFromTheRegionsCentre) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    struct Case {
        KbVector2<int> size;
        KbVector2<float> centre;
        float angle;
        unsigned seed;
    };
    for (const Case c : {Case{{200, 130}, {142, 68}, 300, 1}, Case{{200, 130}, {142, 68}, 330, 1},
                         Case{{200, 130}, {58, 62}, 270, 1}, Case{{200, 130}, {58, 62}, 300, 1},
                         Case{{130, 210}, {62, 150}, 300, 1}}) {
        const KbImageGray8U grey =
            withNoise(softened(frameWith(*drawing, c.size, {2, c.angle, c.centre, false, 0.7f})), 14, c.seed);
        zxing::maxicode::MaxiCodeReader reader(manager_);
        reader.setGrayView({&grey, {0, 0}, 1});
        const auto result = reader.decode(*binarized(withNoise(grey, 50, c.seed + 7)));
        EXPECT_EQ(result ? result->getText()->getText() : "<none>", text)
            << c.centre.x << ", " << c.centre.y << " at " << c.angle << " seed " << c.seed;
    }
}

// Seen so steeply that the right edge is 70 % of the left one's height, a grid fitted on the
// modules from an untilted start settles turned or scaled to make up for the tilt; fitted
// again from tilted starts, it reads.
TEST_F(MaxiCodeReaderTest, ReadsSteeplyObliqueSymbolsOfTwoPixelsAModule) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    struct Case {
        float angle;
        bool soft;
    };
    for (const Case c : {Case{285, false}, Case{300, false}, Case{90, true}, Case{330, true}}) {
        const KbImageGray8U frame = frameWith(*drawing, {150, 150}, {2, c.angle, {75, 75}, false, 0.7f});
        EXPECT_EQ(readWithGrey(c.soft ? softened(frame) : frame), text) << c.angle << (c.soft ? " softened" : "");
    }
}

// At the same tilt, softened and some under a sensor's noise, the fits in the usual steps read
// the primary message but leave the far side's modules of a pixel and a half a fraction of a
// module off; the fit in quarter steps reads them.
TEST_F(MaxiCodeReaderTest, ReadsSteeplyObliqueSymbolsWhoseFarSideTheCoarseFitMisses) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    for (const TurnAndNoise c : {TurnAndNoise{45, 0}, {135, 0}, {60, 2}, {270, 3}})
        EXPECT_EQ(readWithGrey(steeplyOblique(*drawing, c.angle, c.noiseSeed)), text) << c.angle << " seed " << c.noiseSeed;
}

// A look of a location does not fit again on a grid that an earlier look fitted on in vain; a
// grid the fits read on is fitted at every look, and a reader never told of a location fits at
// every decode, as do the looks of the next location.
TEST_F(MaxiCodeReaderTest, FitsAgainWhereTheFitsRead) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    const KbImageGray8U frame = frameWith(*drawing, {150, 150}, {2, 285, {75, 75}, false, 0.7f});
    const Ref<BitMatrix> matrix = binarized(frame);
    zxing::maxicode::MaxiCodeReader reader(manager_);
    for (const int location : {-1, 0, 1}) {
        if (location >= 0)
            reader.beginLocation();
        for (int look = 0; look < 2; ++look) {
            reader.setGrayView({&frame, {0, 0}, 1});
            const auto result = reader.decode(*matrix);
            EXPECT_EQ(result ? result->getText()->getText() : "<none>", text) << location << " look " << look;
        }
    }
}

// The looks of a location share its grey, and a later look takes the rings an earlier one's
// search of it found, in its own view of the grey: here the second look's region, cut a little
// closer, centres on the same point of the picture, and the third repeats the first.
TEST_F(MaxiCodeReaderTest, TakesTheGreysRingsFromAnEarlierLookInItsOwnView) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    const KbImageGray8U grey =
        withNoise(softened(frameWith(*drawing, {130, 130}, {2, 270, {62, 68}, false, 0.7f})), 14, 1);
    const Ref<BitMatrix> whole = binarized(withNoise(grey, 50, 8));
    constexpr int cut = 3;
    const Ref<BitMatrix> closer(new BitMatrix(whole->getWidth() - 2 * cut, whole->getHeight() - 2 * cut));
    for (int y = 0; y < closer->getHeight(); ++y)
        for (int x = 0; x < closer->getWidth(); ++x)
            if (whole->get(x + cut, y + cut))
                closer->set(x, y);
    struct Look {
        Ref<BitMatrix> matrix;
        KbVector2<float> origin;
    };
    zxing::maxicode::MaxiCodeReader reader(manager_);
    reader.beginLocation();
    const Look looks[] = {{whole, {0, 0}}, {closer, {cut, cut}}, {whole, {0, 0}}};
    for (size_t look = 0; look < std::size(looks); ++look) {
        reader.setGrayView({&grey, looks[look].origin, 1});
        const auto result = reader.decode(*looks[look].matrix);
        EXPECT_EQ(result ? result->getText()->getText() : "<none>", text) << "look " << look;
    }
}

// Under a sensor's noise one point's grey on the far side, modules of a pixel and a half, often
// lies on the wrong side of the threshold even through the right grid; the grey averaged round
// the module centres reads.
TEST_F(MaxiCodeReaderTest, ReadsNoisySteeplyObliqueSymbolsFromTheGreyRoundModuleCentres) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    EXPECT_EQ(readWithGrey(steeplyOblique(*drawing, 255, 4)), text);
}

// Under the same noise at most turns the grid lies right and the primary message reads, but the
// lens's blur between neighbouring modules leaves too many of the rest wrong; taken out, they read.
TEST_F(MaxiCodeReaderTest, ReadsNoisySteeplyObliqueSymbolsWithTheBlurBetweenModulesTakenOut) {
    const std::string text = "OBLIQUE MAXICODE 7";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    for (const TurnAndNoise c : {TurnAndNoise{15, 1}, {90, 1}, {180, 2}, {240, 3}, {0, 4}, {105, 4}})
        EXPECT_EQ(readWithGrey(steeplyOblique(*drawing, c.angle, c.noiseSeed)), text) << c.angle << " seed " << c.noiseSeed;
}

TEST_F(MaxiCodeReaderTest, FindsTheBullsEyeAwayFromTheRegionsCentre) {
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d 'OFF CENTRE'");
    ASSERT_TRUE(drawing);
    // The region's centre falls on data modules, or on the quiet zone beside the symbol.
    for (const KbVector2<float> centre : {KbVector2<float>{100, 110}, {150, 70}, {70, 160}})
        EXPECT_EQ(read(frameWith(*drawing, {240, 240}, {3, 20, centre})), "OFF CENTRE") << centre.x << ", " << centre.y;
}

TEST_F(MaxiCodeReaderTest, ReadsSymbolsInRegionsCutCloseRoundThem) {
    const std::string text = "KORVANE MAXICODE 42";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    // A located symbol's region: its turned bounding box a quarter larger, the symbol a
    // little off its centre. The outline walk meets the region's border there.
    constexpr float pixelsPerModule = 4, side = 30 * pixelsPerModule;
    for (int degrees = 0; degrees < 360; degrees += 15) {
        const float a = float(degrees) * float(M_PI) / 180, c = std::abs(std::cos(a)), s = std::abs(std::sin(a));
        const KbVector2<int> size{int(side * (c + s) * 1.25f), int(side * (c + s) * 1.25f)};
        const KbVector2<float> centre{float(size.x) * 0.54f, float(size.y) * 0.46f};
        EXPECT_EQ(read(frameWith(*drawing, size, {pixelsPerModule, float(degrees), centre})), text) << degrees;
    }
}

TEST_F(MaxiCodeReaderTest, ReadsSymbolsThatRunOffTheRegion) {
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d 'CUT BY THE REGION'");
    ASSERT_TRUE(drawing);
    // A region cut too tight: a corner of the symbol, a few modules of it, lies outside.
    for (const float degrees : {0.0f, 40.0f})
        EXPECT_EQ(read(frameWith(*drawing, {150, 150}, {4, degrees, {70, 70}})), "CUT BY THE REGION") << degrees;
}

TEST_F(MaxiCodeReaderTest, MirroredSymbolsReadOnlyWithTheOption) {
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d 'MIRROR'");
    ASSERT_TRUE(drawing);
    const auto normal = centredFrame(*drawing, 5, 30);
    const auto mirrored = centredFrame(*drawing, 5, 30, true);
    EXPECT_EQ(read(normal), "MIRROR");
    EXPECT_EQ(read(mirrored), "<none>");
    setMirrored(true);
    EXPECT_EQ(read(mirrored), "MIRROR");
    EXPECT_EQ(read(normal), "<none>");
}

TEST_F(MaxiCodeReaderTest, FindsNothingWithoutABullsEye) {
    EXPECT_EQ(read(Ref<BitMatrix>(new BitMatrix(200, 200))), "<none>");
    const auto qr = twodtest::zintMatrix("-b 58 -d 'NOT A MAXICODE'");
    EXPECT_EQ(read(qr), "<none>");
}

// A symbol whose modules round the bull's-eye are wiped: the bull's-eye shows, nothing reads.
Ref<BitMatrix> bullsEyeOnly() {
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d 'BULLS EYE'");
    if (!drawing)
        return {};
    const float cx = float(drawing->width()) / 2, cy = float(drawing->height()) / 2;
    for (int y = 0; y < drawing->height(); ++y)
        for (int x = 0; x < drawing->width(); ++x)
            if (std::hypot(float(x) - cx, float(y) - cy) > 0.2f * float(drawing->width()))
                drawing->setPixel(x, y, 255);
    return binarized(centredFrame(*drawing, 5, 0));
}

} // namespace

// The 2D reader gives a region a second, enlarged look only where a bull's-eye showed: a
// symbol whose modules round the bull's-eye are wiped has one, a blank region none.
TEST_F(MaxiCodeReaderTest, TellsWhetherItMetABullsEye) {
    const Ref<BitMatrix> bullsEye = bullsEyeOnly();
    ASSERT_TRUE(bullsEye);
    zxing::maxicode::MaxiCodeReader reader(manager_);
    EXPECT_TRUE(reader.decode(*bullsEye).empty());
    EXPECT_TRUE(reader.sawBullsEye());
    EXPECT_TRUE(reader.decode(BitMatrix(300, 300)).empty());
    EXPECT_FALSE(reader.sawBullsEye());
}

// A location is read through several binarizations in turn; a bull's-eye that one of them
// shows asks for the enlarged look even where the last shows none, until the next location.
TEST_F(MaxiCodeReaderTest, AsksForTheEnlargedLookWhereAnyPassMetABullsEye) {
    const Ref<BitMatrix> bullsEye = bullsEyeOnly();
    ASSERT_TRUE(bullsEye);
    manager_.setSymbologyEnabled(BcSymbology::maxicode, true);
    BcZXingMaxiCodeReaderLinker linker(manager_);
    Ref<zxing::Result> result;
    linker.setLocationCoversImage(false);
    EXPECT_FALSE(linker.decode(*bullsEye, result));
    // The enlarged look at modules of a pixel and a half follows where the last pass met one.
    EXPECT_TRUE(linker.sawSignsOfSymbol());
    EXPECT_FALSE(linker.decode(BitMatrix(300, 300), result));
    EXPECT_FALSE(linker.sawSignsOfSymbol());
    EXPECT_TRUE(linker.readsEnlargedRegions());
    linker.setLocationCoversImage(false);
    EXPECT_FALSE(linker.decode(BitMatrix(300, 300), result));
    EXPECT_FALSE(linker.readsEnlargedRegions());
}
