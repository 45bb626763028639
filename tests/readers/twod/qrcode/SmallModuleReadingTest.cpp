#include "readers/twod/ZintDump.h"

#include "base/KbImageGray8U.h"
#include "base/KbPngFile.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BcSharp2dReader.h"
#include "readers/twod/qrcode/BcZXingQRReaderLinker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr int frameWidth = 640;
constexpr int frameHeight = 400;

// The symbol drawn on mid-grey ground as a camera sees it: dark 35, light 225, each pixel
// the mean of 3 x 3 samples, turned about its centre at (cx, cy). With narrowing n > 0 it is
// seen in perspective from its left: its right edge 1 - n times as high as its left one, the
// whole 0.9 times as wide.
KbImageGray8U drawn(const zxing::BitMatrix& modules, float moduleSize, float degrees, float cx, float cy,
                    float narrowing = 0) {
    KbImageGray8U image(frameWidth, frameHeight);
    const float quiet = 4;
    const float half = (float(modules.getWidth()) + 2 * quiet) / 2;
    const float c = std::cos(degrees * 3.14159265f / 180);
    const float s = std::sin(degrees * 3.14159265f / 180);
    for (int y = 0; y < frameHeight; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            int sum = 0;
            for (int sy = 0; sy < 3; ++sy)
                for (int sx = 0; sx < 3; ++sx) {
                    const float dx = float(x) + (float(sx) + 0.5f) / 3 - cx;
                    const float dy = float(y) + (float(sy) + 0.5f) / 3 - cy;
                    // t: across the drawn square from its left edge, 0 to 1; farther points
                    // shrink by 1 / (1 + a t).
                    const float a = narrowing / (1 - narrowing);
                    const float width = narrowing > 0 ? 0.9f : 1.0f;
                    const float across = ((dx * c + dy * s) / moduleSize + half) / (width * (1 + a) * 2 * half);
                    const float t = across / (1 - a * across);
                    const float u = t * 2 * half - quiet;
                    const float v = (-dx * s + dy * c) / moduleSize * (1 + a * t) + half - quiet;
                    const bool inQuietZone = u >= -quiet && v >= -quiet && u < half * 2 - quiet && v < half * 2 - quiet;
                    const bool dark = u >= 0 && v >= 0 && u < float(modules.getWidth()) && v < float(modules.getHeight()) &&
                                      modules.get(int(u), int(v));
                    sum += !inQuietZone ? 150 : dark ? 35 : 225;
                }
            image.setPixel(x, y, uint8_t(sum / 9));
        }
    return image;
}

BcBarcodeLocation location2d(int left, int top, int right, int bottom) {
    BcBarcodeLocation location(std::vector<KbVector2<int>>{{left, top}, {right, top}, {right, bottom}, {left, bottom}});
    location.setKind(BcBarcodeLocation::kKind2d);
    location.setScore(0.8f);
    return location;
}

} // namespace

// Symbols of two pixels per module, turned off the pixel grid, through the sharp 2D reader with
// the QR linker: read from a location just around them (the region is enlarged whole) and, where
// the direct binarization still shows a finder pattern, from one covering the frame (only the
// windows around small finder patterns are enlarged). Seen obliquely (narrowing), the far side's
// modules are a pixel and a half high, which the enlarged region's block thresholds spoil so that
// the finder patterns there are not found: the fine-detail look must still read them. The
// smallest Micro QR symbol detects errors but corrects none: where the binarization still
// loses a module of it, the modules are sampled again from the grey.
TEST(SmallModuleReadingTest, SymbolsOfTwoPixelsPerModuleAreRead) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    struct Case {
        const char* zint;
        const char* text;
        BcSymbology symbology;
        float degrees;
        bool fromWholeFrame;
        float narrowing;
    };
    const Case cases[] = {
        {"-b MICROQR --vers=1", "12345", BcSymbology::microQr, 60, true, 0},
        {"-b MICROQR --vers=2", "AB12", BcSymbology::microQr, 75, true, 0},
        {"-b MICROQR --vers=4", "Micro 2px", BcSymbology::microQr, 15, false, 0},
        {"-b QRCODE --vers=2", "two pixels", BcSymbology::qr, 40, true, 0},
        {"-b QRCODE --vers=10", "Seen from the left", BcSymbology::qr, 195, false, 0.3f},
        {"-b MICROQR --vers=2", "AB12", BcSymbology::microQr, 135, false, 0.3f},
        {"-b MICROQR --vers=4", "Micro 2px", BcSymbology::microQr, 0, false, 0.3f},
        {"-b MICROQR --vers=4", "Micro 2px", BcSymbology::microQr, 90, false, 0.3f},
        {"-b MICROQR --vers=1", "12345", BcSymbology::microQr, 0, false, 0.3f},
        {"-b MICROQR --vers=1", "12345", BcSymbology::microQr, 300, false, 0.3f},
    };
    for (const Case& c : cases) {
        const auto modules = twodtest::zintMatrix(std::string(c.zint) + " -d '" + c.text + "'");
        const KbImageGray8U image = drawn(*modules, 2, c.degrees, 300, 210, c.narrowing);
        BcActiveSymbologyManager manager;
        manager.setSymbologyEnabled(c.symbology, true);
        BcSharp2dComponents components;
        kbInstallQrReading(components);
        BcSharp2dReader reader(manager, components);
        const float reach = float(modules->getWidth()) * 1.2f;
        std::vector<BcBarcodeLocation> locations = {
            location2d(int(300 - reach), int(210 - reach), int(300 + reach), int(210 + reach))};
        if (c.fromWholeFrame)
            locations.push_back(location2d(0, 0, frameWidth - 1, frameHeight - 1));
        for (const BcBarcodeLocation& location : locations) {
            const auto results = reader.run(image, location);
            ASSERT_TRUE(results && !results->empty());
            const auto& result = results->front();
            if (!result->isRecognized()) {
                ADD_FAILURE() << c.zint << " not read at " << c.degrees << " degrees in a region "
                              << location.getLength() << " wide";
                continue;
            }
            EXPECT_EQ(result->barcode()->symbology(), c.symbology);
            EXPECT_EQ(result->barcode()->data(), c.text);
            // The reported corners lie around the symbol's centre, back in frame coordinates.
            KbVector2<int> sum{0, 0};
            for (size_t i = 0; i < 4; ++i)
                sum = sum + result->refinedLocation()->corner(i);
            EXPECT_NEAR(sum.x / 4, 300, 4) << c.text;
            EXPECT_NEAR(sum.y / 4, 210, 4) << c.text;
        }
    }
}


// Version 10 symbols of two pixels per module seen obliquely, cut from camera frames with their
// noise and blur: the binarization loses the far side's modules and alignment patterns, so the
// binarized modules do not decode. Sampled again from the grey, from the corners where the
// finders' homography puts them, they do.
TEST(SmallModuleReadingTest, ObliqueVersion10SymbolsAreReadFromGrey) {
    for (const char* name : {"oblique-v10-15-degrees.png", "oblique-v10-180-degrees.png"}) {
        const auto image = kbReadGrayPng(std::string(KV_SOURCE_DIR) + "/tests/readers/twod/qrcode/" + name);
        ASSERT_TRUE(image) << name;
        BcActiveSymbologyManager manager;
        manager.setSymbologyEnabled(BcSymbology::qr, true);
        BcSharp2dComponents components;
        kbInstallQrReading(components);
        BcSharp2dReader reader(manager, components);
        const auto results = reader.run(*image, location2d(0, 0, image->width() - 1, image->height() - 1));
        ASSERT_TRUE(results && !results->empty()) << name;
        ASSERT_TRUE(results->front()->isRecognized()) << name;
        EXPECT_EQ(results->front()->barcode()->data(), "Version ten text 0123456789") << name;
    }
}
