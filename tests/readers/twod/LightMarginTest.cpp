/*
 * Tests reading symbols that touch the edge of their picture, where a margin of light pixels
 * replaces the missing quiet zone. The helpers are checked first: whether a region calls for a
 * margin, and how the region is copied into a larger image filled with its light level. The last
 * test then sends pictures generated by zint, with no border at all, through the complete sharp 2D
 * reader and checks both the text and the corners.
 */
#include "readers/twod/ZintDump.h"

#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "readers/twod/BcLightMargin.h"
#include "readers/twod/BcSharp2dComponents.h"
#include "readers/twod/BcSharp2dReader.h"
#include "readers/twod/aztec/BcZXingAztecReaderLinker.h"
#include "readers/twod/datamatrix/BcZXingDatamatrixReaderLinker.h"
#include "readers/twod/qrcode/BcZXingQRReaderLinker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(LightMarginTest, RegionsThatMeetTheBorderOnAnySide) {
    const KbVector2<int> image{100, 80};
    struct Case {
        KbRectangle<int> region;
        bool meets;
    };
    // A region counts as meeting the border only on contact: 50 + 50 = 100 reaches the right side
    // and 30 + 50 = 80 the bottom, while a gap of one pixel on every side does not count.
    const Case cases[] = {
        {{10, 10, 50, 50}, false}, {{0, 10, 50, 50}, true},  {{10, 0, 50, 50}, true},
        {{50, 10, 50, 50}, true},  {{10, 30, 50, 50}, true}, {{1, 1, 98, 78}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bcRegionWantsLightMargin(c.region, image), c.meets)
            << c.region.x << "," << c.region.y << " " << c.region.width << "x" << c.region.height;
    // A scan area over a whole camera frame is not read a second time.
    EXPECT_FALSE(bcRegionWantsLightMargin({0, 0, 1280, 720}, {1280, 720}));
    // Both this region and the one above cover their whole image, so the answer also depends on
    // size.
    EXPECT_TRUE(bcRegionWantsLightMargin({0, 0, 191, 38}, {191, 38}));
}

// The margin takes the paper's level, not a glint's: the level a tenth of the region reaches.
TEST(LightMarginTest, CopiesTheRegionInsideAMarginOfItsLightLevel) {
    KbImageGray8U image(20, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            image.setPixel(x, y, x < 10 ? 40 : 200);
    // The glint is one of the region's 150 pixels. A tenth is 15 pixels, and 100 pixels are at 200
    // or brighter, so the margin level is 200 and not 255.
    image.setPixel(19, 9, 255);
    std::unique_ptr<KbImageGray8U> out;
    bcRegionWithLightMargin(image, {5, 0, 15, 10}, 3, out);
    ASSERT_TRUE(out);
    // The margin of 3 is added on both sides: 15 + 6 = 21 wide and 10 + 6 = 16 high.
    ASSERT_EQ(out->width(), 21);
    ASSERT_EQ(out->height(), 16);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {20, 15}, {2, 8}, {18, 2}})
        EXPECT_EQ(out->getPixel(x, y), 200) << x << "," << y;
    EXPECT_EQ(out->getPixel(3, 3), 40);   // region (5, 0)
    EXPECT_EQ(out->getPixel(8, 3), 200);  // region (10, 0)
    // Output (17, 12) is region pixel (14, 9), which is image pixel (19, 9): the glint is copied
    // unchanged although it does not set the margin.
    EXPECT_EQ(out->getPixel(17, 12), 255);
    EXPECT_GE(bcLightMarginFor({0, 0, 30, 30}), 8);
    EXPECT_EQ(bcLightMarginFor({0, 0, 400, 200}), 100);
}

// Pictures that are only the symbol, without quiet zone: the picture's edge stands in for it.
// Read through the sharp 2D reader with the real linkers, at a location that covers the picture;
// the corners come back in the picture's coordinates.
TEST(LightMarginTest, PicturesThatAreOnlyTheSymbolAreRead) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    struct Case {
        const char* zint;
        const char* text;
        BcSymbology symbology;
        int pixels;
    };
    const Case cases[] = {
        {"-b MICROQR", "12345", BcSymbology::microQr, 3},
        {"-b MICROQR", "12345", BcSymbology::microQr, 2},
        {"-b QRCODE", "cut at the edge", BcSymbology::qr, 3},
        {"-b DATAMATRIX --square", "Cut close", BcSymbology::dataMatrix, 3},
        {"-b AZTEC", "Cut close", BcSymbology::aztec, 2},
    };
    for (const Case& c : cases) {
        const auto modules = twodtest::zintMatrix(std::string(c.zint) + " -d '" + c.text + "'");
        const int side = modules->getWidth() * c.pixels;
        KbImageGray8U image(side, side);
        // Integer division repeats each module over a square of pixels: at 3 pixels per module, x
        // from 0 to 2 reads module 0. The picture ends exactly where the symbol does.
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, modules->get(x / c.pixels, y / c.pixels) ? 30 : 220);
        BcActiveSymbologyManager manager;
        manager.setSymbologyEnabled(c.symbology, true);
        BcSharp2dComponents components;
        kbInstallQrReading(components);
        kbInstallDataMatrixReading(components);
        kbInstallAztecReading(components);
        BcSharp2dReader reader(manager, components);
        // The corners are the outermost pixels, hence side - 1, so the location touches the border
        // on all four sides.
        BcBarcodeLocation location(std::vector<KbVector2<int>>{{0, 0}, {side - 1, 0}, {side - 1, side - 1}, {0, side - 1}});
        location.setKind(BcBarcodeLocation::kKind2d);
        location.setScore(0.8f);
        const auto results = reader.run(image, location);
        ASSERT_TRUE(results && !results->empty());
        const auto& result = results->front();
        ASSERT_TRUE(result->isRecognized()) << c.zint << " at " << c.pixels << " px";
        EXPECT_EQ(result->barcode()->data(), c.text);
        ASSERT_TRUE(result->hasRefinedLocation());
        // Each reported corner at one of the picture's, whatever the symbology's corner order.
        for (size_t i = 0; i < 4; ++i) {
            const KbVector2<int> corner = result->refinedLocation()->corner(i);
            // Two pixels of tolerance absorb rounding, but not an added margin that was left in
            // the coordinates.
            const auto near = [](int value, int target) { return std::abs(value - target) <= 2; };
            EXPECT_TRUE((near(corner.x, 0) || near(corner.x, side)) && (near(corner.y, 0) || near(corner.y, side)))
                << c.zint << " corner " << corner.x << "," << corner.y;
        }
    }
}

} // namespace
