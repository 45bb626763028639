#include "readers/twod/aztec/AztecReader.h"

#include "../qrcode/QrTestImages.h"
#include "AztecTestSymbols.h"
#include "engine/BcActiveSymbologyManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using zxing::BitMatrix;
using zxing::Ref;

struct Frame {
    Ref<BitMatrix> modules;
    Ref<BitMatrix> image;
};

Frame renderZint(const std::string& arguments, const qrframes::Placement& at, int size = 480) {
    Frame frame;
    frame.modules = twodtest::zintMatrix("-b 92 " + arguments);
    qrframes::Placement placed = at;
    placed.centreX = placed.centreX == 0 ? float(size) / 2 : placed.centreX;
    placed.centreY = placed.centreY == 0 ? float(size) / 2 : placed.centreY;
    frame.image = qrframes::renderSymbol(*frame.modules, size, size, placed);
    return frame;
}

std::string rowsOf(const BitMatrix& matrix) {
    std::string rows;
    for (int y = 0; y < matrix.getHeight(); ++y) {
        for (int x = 0; x < matrix.getWidth(); ++x)
            rows += matrix.get(x, y) ? '#' : '.';
        rows += '\n';
    }
    return rows;
}

void invert(BitMatrix& image) {
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.flip(x, y);
}

class AztecReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }

    std::string read(const BitMatrix& image, bool wholeImage) {
        zxing::aztec::AztecReader reader(manager);
        reader.locationCoversImage = wholeImage;
        const Ref<zxing::Result> result = reader.decode(image);
        if (!result)
            return "<nothing>";
        lastPoints = result->getPoints();
        return result->getText()->getText();
    }

    // The angles, every `step` degrees, at which the symbol drawn at 300x300 is not read.
    std::string missedAngles(const BitMatrix& modules, float moduleSize, int step, float tilt = 0) {
        std::string missed;
        for (int angle = 0; angle < 360; angle += step) {
            const Ref<BitMatrix> image =
                qrframes::renderSymbol(modules, 300, 300, {150.3f, 150.7f, moduleSize, float(angle), tilt});
            if (read(*image, false) == "<nothing>")
                missed += " " + std::to_string(angle);
        }
        return missed;
    }

    BcActiveSymbologyManager manager;
    std::vector<KbVector2<float>> lastPoints;
};

TEST_F(AztecReaderTest, SamplesTheMatrixZintDrew) {
    // Compact, full-range with central lines only, and with the next reference lines.
    for (const char* arguments : {"--vers=3 -d 'GRID CHECK'", "--vers=8 -d 'GRID CHECK'", "--vers=12 -d 'GRID CHECK'",
                                  "--vers=24 -d 'GRID CHECK'"}) {
        SCOPED_TRACE(arguments);
        for (const float angle : {0.0f, 90.0f}) {
            const Frame frame = renderZint(arguments, {0, 0, 4, angle, 0});
            zxing::aztec::Detector detector(*frame.image);
            const auto detected = detector.detect(false, true);
            ASSERT_TRUE(detected);
            EXPECT_EQ(rowsOf(*detected->getBits()), rowsOf(*frame.modules));
        }
    }
}

TEST_F(AztecReaderTest, ReadsTurnedTiltedAndInvertedSymbols) {
    const struct {
        const char* arguments;
        std::string text;
    } symbols[] = {
        {"--vers=1 -d 'Az 1'", "Az 1"},
        {"--vers=4 -d 'Compact four layers 1234'", "Compact four layers 1234"},
        {"--vers=6 -d 'Full range two layers'", "Full range two layers"},
        {"--vers=14 -d 'Full range ten layers with reference grid'", "Full range ten layers with reference grid"},
    };
    for (const auto& symbol : symbols) {
        for (const float angle : {0.0f, 45.0f, 90.0f, 180.0f}) {
            for (const float tilt : {0.0f, 0.04f}) {
                SCOPED_TRACE(std::string(symbol.arguments) + " angle " + std::to_string(angle) + " tilt " +
                             std::to_string(tilt));
                const Frame frame = renderZint(symbol.arguments, {0, 0, 4, angle, tilt});
                EXPECT_EQ(read(*frame.image, false), symbol.text);
                // The whole-image centre search averages the outer corners, which
                // perspective moves off the bull's-eye.
                if (tilt == 0) {
                    EXPECT_EQ(read(*frame.image, true), symbol.text);
                }
            }
        }
    }
    // Light modules on dark, on a dark surround.
    Frame frame = renderZint("--vers=7 -d 'INVERTED PRINT'", {0, 0, 4, 20, 0});
    invert(*frame.image);
    EXPECT_EQ(read(*frame.image, false), "INVERTED PRINT");
}

TEST_F(AztecReaderTest, ReadsSmallSymbolsAtEveryAngle) {
    // Compact symbols whose data rings pass for a third bull's-eye ring at some
    // angles, and full-range symbols of up to 31 modules whose axis walk skews.
    for (const char* arguments : {"-d 'Korvane Aztec'", "--vers=4 -d 'Compact four'", "--vers=5 -d 'Full 1'",
                                  "--vers=6 -d 'Full two'", "--vers=8 -d 'Full four'"}) {
        const Ref<BitMatrix> modules = twodtest::zintMatrix(std::string("-b 92 ") + arguments);
        EXPECT_EQ(missedAngles(*modules, 3, 20), "") << arguments;
    }
}

TEST_F(AztecReaderTest, ReadsSymbolsSeenObliquely) {
    // Under a strong tilt the bull's-eye's mean point lies towards the near side; a grid
    // scaled about it puts the outer layers half a module off. At a few pixels a module the
    // reference grid of eight layers is walked askew: the mode-message ring places them.
    const struct {
        const char* arguments;
        float tilt;
        std::vector<float> moduleSizes;
    } cases[] = {{"--vers=4 -d 'Compact four'", 0.2f, {3.5f, 4.0f}},
                 {"--vers=4 -d 'Compact four'", 0.3f, {3.5f, 4.0f}},
                 {"--vers=6 -d 'Full two'", 0.2f, {3.5f, 4.0f}},
                 {"--vers=12 -d 'Full eight layers'", 0.2f, {2.5f, 3.0f}},
                 {"--vers=12 -d 'Full eight layers'", 0.3f, {2.5f, 3.0f}}};
    for (const auto& c : cases) {
        const Ref<BitMatrix> modules = twodtest::zintMatrix(std::string("-b 92 ") + c.arguments);
        for (const float moduleSize : c.moduleSizes)
            EXPECT_EQ(missedAngles(*modules, moduleSize, 30, c.tilt), "")
                << c.arguments << " tilt " << c.tilt << " module " << moduleSize;
    }
}

TEST_F(AztecReaderTest, ReadsSymbolsWhoseCentreRanIntoItsLightRing) {
    // Blurred at under two pixels a module, the dark centre module is lost in the light ring
    // round it: one light patch of three modules, in a symbol whose modules are dark on light.
    for (const char* arguments : {"--vers=6 -d 'Merged full'", "--vers=8 -d 'Merged full four'"}) {
        const Ref<BitMatrix> modules = twodtest::zintMatrix(std::string("-b 92 ") + arguments);
        const int middle = modules->getWidth() / 2;
        ASSERT_TRUE(modules->get(middle, middle));
        modules->flip(middle, middle);
        EXPECT_EQ(missedAngles(*modules, 4, 45), "") << arguments;
    }
}

TEST(AztecGridSamplerTest, NudgesPointsOffTheImageAndRefusesPointsThatAreNotFinite) {
    const BitMatrix image(10, 8);
    zxing::AztecGridSampler sampler;
    std::vector<float> points = {-1.2f, 8.3f, 10.4f, 3.0f, -50.0f, 4.0f, 3.0f, 1e30f};
    ASSERT_TRUE(sampler.checkAndNudgePoints(image, points));
    EXPECT_EQ(points, (std::vector<float>{0, 7, 9, 3, 0, 0, 0, 0}));
    for (const float bad : {std::nanf(""), std::numeric_limits<float>::infinity()}) {
        std::vector<float> withBad = {1, 1, bad, 2};
        EXPECT_FALSE(sampler.checkAndNudgePoints(image, withBad));
    }
    // A transform that sends every module to the horizon gives no grid.
    const zxing::PerspectiveTransform horizon(1, 0, 0, 0, 1, 0, 0, 0, 0);
    EXPECT_FALSE(sampler.sampleGrid(image, 5, horizon));
}

TEST_F(AztecReaderTest, GivesTheOuterCornersInGridOrder) {
    const Frame frame = renderZint("--vers=6 -d 'CORNERS'", {240, 240, 5, 90, 0});
    ASSERT_EQ(read(*frame.image, false), "CORNERS");
    ASSERT_EQ(lastPoints.size(), 4u);
    const float d = float(frame.modules->getWidth());
    // Top-right, bottom-right, bottom-left, top-left of the symbol's own grid.
    const KbVector2<float> grid[4] = {{d, 0}, {d, d}, {0, d}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        const KbVector2<float> expected = qrframes::imagePoint(*frame.modules, {240, 240, 5, 90, 0}, grid[i].x, grid[i].y);
        EXPECT_NEAR(lastPoints[size_t(i)].x, expected.x, 3.0f) << i;
        EXPECT_NEAR(lastPoints[size_t(i)].y, expected.y, 3.0f) << i;
    }
}

TEST_F(AztecReaderTest, ReadsMirroredPrintsOnlyWhenAskedTo) {
    Frame frame = renderZint("--vers=2 -d 'MIRROR'", {0, 0, 4, 0, 0});
    Ref<BitMatrix> mirrored(new BitMatrix(frame.image->getWidth(), frame.image->getHeight()));
    for (int y = 0; y < frame.image->getHeight(); ++y)
        for (int x = 0; x < frame.image->getWidth(); ++x)
            if (frame.image->get(frame.image->getWidth() - 1 - x, y))
                mirrored->set(x, y);
    EXPECT_EQ(read(*mirrored, false), "<nothing>");
    manager.symbologySettings().at(uint32_t(BcSymbology::aztec))->setExtensionEnabled("mirrored", true);
    EXPECT_EQ(read(*mirrored, false), "MIRROR");
    EXPECT_EQ(read(*frame.image, false), "<nothing>");
}

TEST_F(AztecReaderTest, ReadsThroughDamageWithinCapacity) {
    Frame frame = renderZint("--vers=8 --secure=5 -d 'DAMAGED BUT READABLE 0123456789'", {0, 0, 4, 0, 0});
    // A light blot over a corner of the data layers.
    const int side = frame.modules->getWidth() * 4;
    const int origin = 240 - side / 2;
    for (int y = origin; y < origin + side / 5; ++y)
        for (int x = origin; x < origin + side / 5; ++x)
            if (frame.image->get(x, y))
                frame.image->flip(x, y);
    EXPECT_EQ(read(*frame.image, false), "DAMAGED BUT READABLE 0123456789");
}

TEST_F(AztecReaderTest, FindsNothingWhereThereIsNoSymbol) {
    const Ref<BitMatrix> blank(new BitMatrix(200, 120));
    EXPECT_EQ(read(*blank, false), "<nothing>");
    EXPECT_EQ(read(*blank, true), "<nothing>");
    // A QR symbol has nested squares but no mode message.
    const Ref<BitMatrix> qr = qrframes::renderSymbol(*twodtest::zintMatrix("-b 58 -d 'NOT AZTEC'"), 300, 300,
                                                   {150, 150, 4, 0, 0});
    EXPECT_EQ(read(*qr, false), "<nothing>");
}

}  // namespace

// The 2D reader gives a region a second, enlarged look only where a bull's-eye showed: a
// symbol whose data layers are scrambled has one, a blank region none.
TEST_F(AztecReaderTest, TellsWhetherItMetABullsEye) {
    Frame frame = renderZint("--vers=3 -d 'Bulls eye'", {0, 0, 4, 0, 0});
    const int side = frame.modules->getWidth();
    // Every module more than six from the centre flipped: the bull's-eye and the mode message
    // stay, the layers are beyond repair.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            if (std::max(std::abs(x - side / 2), std::abs(y - side / 2)) > 6)
                frame.modules->flip(x, y);
    frame.image = qrframes::renderSymbol(*frame.modules, 480, 480, {240, 240, 4, 0, 0});
    zxing::aztec::AztecReader reader(manager);
    EXPECT_TRUE(reader.decode(*frame.image).empty());
    EXPECT_TRUE(reader.sawBullsEye());
    EXPECT_TRUE(reader.decode(BitMatrix(480, 480)).empty());
    EXPECT_FALSE(reader.sawBullsEye());
}

// Where the binarization spoiled the layers or the mode message, as it does with light modules of
// a pixel and a half between dark ones, the grey picture still reads.
TEST_F(AztecReaderTest, ReadsFromTheGreyPictureWhatTheBinarizationLost) {
    const Frame frame = renderZint("--vers=4 -d 'Layers in grey'", {0, 0, 4, 0, 0});
    const int side = frame.modules->getWidth();
    const float corner = 240 - 2.0f * float(side);
    const KbImageGray8U picture = aztectest::greyPicture(*frame.modules, 4, {corner, corner});
    // The modules flipped, by their distance from the centre in modules.
    const struct {
        const char* spoiled;
        bool (*flipped)(int distance);
    } cases[] = {{"layers", [](int distance) { return distance > 6; }},
                 {"mode message", [](int distance) { return distance == 5; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spoiled);
        Ref<BitMatrix> spoiled(new BitMatrix(480, 480));
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 480; ++x) {
                const int u = int((float(x) + 0.5f - corner) / 4) - side / 2;
                const int v = int((float(y) + 0.5f - corner) / 4) - side / 2;
                const bool inside = std::abs(u) <= side / 2 && std::abs(v) <= side / 2;
                if (frame.image->get(x, y) != (inside && c.flipped(std::max(std::abs(u), std::abs(v)))))
                    spoiled->set(x, y);
            }
        zxing::aztec::AztecReader reader(manager);
        EXPECT_TRUE(reader.decode(*spoiled).empty());
        reader.grey = {&picture, {0, 0}, 1};
        const Ref<zxing::Result> result = reader.decode(*spoiled);
        ASSERT_FALSE(result.empty());
        EXPECT_EQ(result->getText()->getText(), "Layers in grey");
    }
}

// Seen obliquely at two pixels a module, with a pixel and a half on the far side, the dark centre
// module can pass for a light one: the mode message then reads inverted, orientation marks too.
TEST_F(AztecReaderTest, ReadsASymbolSeenObliquelyWhoseCentreReadsLight) {
    const Ref<BitMatrix> modules = twodtest::zintMatrix("-b 92 --vers=4 -d 'Compact four layers'");
    const float d = float(modules->getWidth());
    constexpr int side = 120;
    std::string missed;
    for (const float left : {52.0f, 56.0f})
        for (const float shift : {0.3f, 0.6f}) {
            const float x0 = 30 + shift;
            const float y0 = 30 + shift / 2;
            // The right side 70 % of the left one's height, the width 90 % of it.
            const Ref<zxing::PerspectiveTransform> toModules = zxing::PerspectiveTransform::quadrilateralToQuadrilateral(
                x0, y0, x0 + 0.9f * left, y0 + 0.15f * left, x0 + 0.9f * left, y0 + 0.85f * left, x0, y0 + left, 0, 0,
                d, 0, d, d, 0, d);
            // Each pixel the mean of its area, under a light from 230 on the left to 120 on the right;
            // the binarization halfway between a dark and a light module under the same light.
            KbImageGray8U picture(side, side);
            BitMatrix image(side, side);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) {
                    const float surface = 230 - 110 * float(x) / float(side - 1);
                    float sum = 0;
                    for (int sy = 0; sy < 4; ++sy)
                        for (int sx = 0; sx < 4; ++sx) {
                            const KbVector2<float> m = toModules->transform(
                                {float(x) + (float(sx) + 0.5f) / 4, float(y) + (float(sy) + 0.5f) / 4});
                            const bool dark =
                                m.x >= 0 && m.y >= 0 && m.x < d && m.y < d && modules->get(int(m.x), int(m.y));
                            sum += dark ? surface / 3 : surface;
                        }
                    picture.setPixel(x, y, uint8_t(std::lround(sum / 16)));
                    if (float(picture.getPixel(x, y)) < surface * 2 / 3)
                        image.set(x, y);
                }
            zxing::aztec::AztecReader reader(manager);
            reader.grey = {&picture, {0, 0}, 1};
            const Ref<zxing::Result> result = reader.decode(image);
            if (result.empty() || result->getText()->getText() != "Compact four layers")
                missed += " " + std::to_string(int(left)) + "/" + std::to_string(shift).substr(0, 3);
        }
    EXPECT_EQ(missed, "");
}
