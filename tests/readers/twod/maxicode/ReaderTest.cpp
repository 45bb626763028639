#include "readers/twod/maxicode/MaxiCodeReader.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeSymbologySettings.h"
#include "engine/BcSymbology.h"
#include "symbologies/descriptions/BcSymbologyExtensions.h"
#include "tests/readers/twod/ZintDump.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using zxing::BitMatrix;
using zxing::Ref;

// zint's drawing of a symbol at about 20 pixels per module, as grey values.
std::unique_ptr<KbImageGray8U> renderZint(const std::string& arguments) {
    const std::string path = "/tmp/maxicode_test_" + std::to_string(getpid()) + ".png";
    const std::string command = "zint -b 57 --scale=2 " + arguments + " -o " + path + " > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        return {};
    auto image = kbReadGrayPng(path);
    std::remove(path.c_str());
    return image;
}

constexpr float drawnPixelsPerModule = 20;

// The drawing shrunk to pixelsPerModule, turned by angle degrees about its centre
// and set in a light frame twice its size: each frame pixel averages 2 x 2 samples,
// the grey result (softened by a 3 x 3 binomial blur on request, as a lens would)
// thresholded at the middle. mirrored flips it left to right first.
Ref<BitMatrix> placeInFrame(const KbImageGray8U& symbol, float pixelsPerModule, float angle, bool mirrored = false,
                            bool softened = false) {
    const float zoom = drawnPixelsPerModule / pixelsPerModule;
    const int size = 2 * int(float(std::max(symbol.width(), symbol.height())) / zoom);
    std::vector<int> grey(size_t(size) * size);
    const float c = std::cos(angle * float(M_PI) / 180), s = std::sin(angle * float(M_PI) / 180);
    const float cx = float(symbol.width()) / 2, cy = float(symbol.height()) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int sum = 0;
            for (int sub = 0; sub < 4; ++sub) {
                const float dx = (float(x) + (float(sub % 2) + 0.5f) / 2 - float(size) / 2) * zoom;
                const float dy = (float(y) + (float(sub / 2) + 0.5f) / 2 - float(size) / 2) * zoom;
                float sx = c * dx + s * dy + cx;
                const float sy = -s * dx + c * dy + cy;
                if (mirrored)
                    sx = float(symbol.width()) - sx;
                const int ix = int(std::floor(sx)), iy = int(std::floor(sy));
                const bool inside = ix >= 0 && iy >= 0 && ix < symbol.width() && iy < symbol.height();
                sum += inside ? symbol.getPixel(ix, iy) : 255;
            }
            grey[size_t(y) * size + x] = sum / 4;
        }
    if (softened) {
        const std::vector<int> sharp = grey;
        for (int y = 1; y + 1 < size; ++y)
            for (int x = 1; x + 1 < size; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        sum += sharp[size_t(y + dy) * size + x + dx] * (dx == 0 ? 2 : 1) * (dy == 0 ? 2 : 1);
                grey[size_t(y) * size + x] = sum / 16;
            }
    }
    Ref<BitMatrix> frame(new BitMatrix(size, size));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (grey[size_t(y) * size + x] < 128)
                frame->set(x, y);
    return frame;
}

class MaxiCodeReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
    }
    void setMirrored(bool on) {
        manager_.symbologySettings().at(uint32_t(BcSymbology::maxicode))->setExtensionEnabled(kExtensionMirrored, on);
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
    const auto symbol = renderZint("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(symbol);
    for (const float pixelsPerModule : {4.0f, 5.0f, 6.0f})
        for (int angle = 0; angle < 360; angle += 15) {
            const std::string read = this->read(placeInFrame(*symbol, pixelsPerModule, float(angle)));
            if (read != text) {
                ++failures;
                ADD_FAILURE() << pixelsPerModule << " px per module, angle " << angle << ": " << read;
            }
        }
    EXPECT_EQ(failures, 0);
}

TEST_F(MaxiCodeReaderTest, ReadsSoftenedSymbolsOfThreePixelsAModule) {
    const std::string text = "SMALL MAXICODE";
    const auto symbol = renderZint("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(symbol);
    // Turns at which the fitted grid lies a fraction of a module off at this size.
    for (const float angle : {75.0f, 165.0f, 210.0f, 255.0f, 300.0f, 345.0f})
        EXPECT_EQ(read(placeInFrame(*symbol, 3, angle, false, true)), text) << angle;
}

TEST_F(MaxiCodeReaderTest, MirroredSymbolsReadOnlyWithTheOption) {
    const auto symbol = renderZint("--mode=4 -d 'MIRROR'");
    ASSERT_TRUE(symbol);
    const auto normal = placeInFrame(*symbol, 5, 30);
    const auto mirrored = placeInFrame(*symbol, 5, 30, true);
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

} // namespace
