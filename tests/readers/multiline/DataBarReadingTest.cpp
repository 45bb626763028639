/*
 * Draws DataBar symbols made by zint into a gray frame, runs the one-dimensional reader on them
 * and checks what it recognizes. A test turns a zint type, its arguments and its row heights into
 * a symbol, then hands it to read, which draws it level, or to readTurned, which turns and
 * degrades it. Both end in readFrameAt, which sets image and location on the reader before running
 * it. Frame and reader are shared by the cases of one test, so both methods start from a fresh
 * frame.
 */
#include "StackedFrame.h"

#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "readers/multiline/BcSharpMultiScanlineReader.h"
#include "readers/sharp1d/BcSharp1dReader.h"

#include <gtest/gtest.h>

namespace {

// A string of its own because a hex escape takes in every hex digit after it: in one literal with
// 10ABC, all five characters would join the escape.
const std::string GS = "\x1D";

// Both pointers are null when nothing was recognized, so the barcode is checked before the result
// is used.
struct Read {
    std::shared_ptr<BcIBarcode> barcode;
    std::shared_ptr<BcReaderResult> result;
};

class DataBarReading : public ::testing::Test {
protected:
    // The symbologies are enabled first because the reader and the multi-scanline reader inside it
    // are both constructed from these settings.
    DataBarReading() {
        settings->setSymbologyEnabled(BcSymbology::databar, true);
        settings->setSymbologyEnabled(BcSymbology::databarExpanded, true);
        reader = std::make_unique<BcSharp1dReader>(*settings, std::make_unique<BcSharpMultiScanlineReader>(*settings));
    }

    void SetUp() override {
        // Skipping in SetUp keeps the test body, which asks zint for its symbols, from running at
        // all.
        if (!stackedframe::zintInstalled())
            GTEST_SKIP() << "zint is not installed";
    }

    // Reads the symbol drawn level in the middle of a frame, on a location over the rows
    // from `firstRow` (counted in modules from the top) of `rows` modules' height.
    Read read(const stackedframe::Symbol& symbol, float moduleSize, int firstRow = 0, int rows = -1) {
        frame = codeframe::Gray();
        const float cx = codeframe::kWidth / 2.0f;
        const float cy = codeframe::kHeight / 2.0f;
        stackedframe::drawSymbol(frame, symbol, moduleSize, 0.0f, cx, cy);
        // Six modules are added at each end: a symbol of 96 modules at 3 px reaches 144 px from
        // the centre, the location 162 px.
        const float halfLength = static_cast<float>(symbol.width()) * moduleSize / 2.0f + 6.0f * moduleSize;
        // For 69 modules at 2 px the symbol starts 69 px above the centre. With firstRow 2 and 30
        // rows the location runs from 65 to 5 px above it, inside an upper row of 33 modules that
        // ends 3 px above.
        const float top = cy - static_cast<float>(symbol.height()) * moduleSize / 2.0f + static_cast<float>(firstRow) * moduleSize;
        const float bottom = rows < 0 ? cy + static_cast<float>(symbol.height()) * moduleSize / 2.0f
                                      : top + static_cast<float>(rows) * moduleSize;
        const int left = static_cast<int>(cx - halfLength);
        const int right = static_cast<int>(cx + halfLength);
        return readFrameAt({{left, static_cast<int>(top)}, {right, static_cast<int>(top)},
                            {right, static_cast<int>(bottom)}, {left, static_cast<int>(bottom)}});
    }

    // Reads the symbol drawn turned by `angleDegrees` and degraded as a camera would, on a
    // location two modules beyond it.
    Read readTurned(const stackedframe::Symbol& symbol, float moduleSize, float angleDegrees,
                    const codeframe::Degradation& degradation) {
        frame = codeframe::Gray();
        const float cx = codeframe::kWidth / 2.0f;
        const float cy = codeframe::kHeight / 2.0f;
        stackedframe::drawSymbol(frame, symbol, moduleSize, angleDegrees, cx, cy);
        // The corners are computed from the symbol's geometry, not from the pixels, so degrading
        // the frame does not move the location.
        codeframe::degrade(frame, degradation);
        return readFrameAt(stackedframe::cornersOf(symbol, moduleSize, angleDegrees, cx, cy, 2.0f));
    }

    // Returns the first recognized result in the reader's order. A run that succeeds but
    // recognizes nothing gives an empty Read, left to the caller to check; a failed run is
    // reported here without ending the test.
    Read readFrameAt(const std::vector<KbVector2<int>>& corners) {
        auto location = std::make_shared<BcBarcodeLocation>(corners);
        location->setKind(BcBarcodeLocation::kKind1d);
        location->setScore(1.0f);
        reader->setImage(std::make_shared<KbImageGray8U>(frame.pixels.data(), frame.width, frame.height, false));
        reader->setLocation(location);
        EXPECT_TRUE(reader->run());
        for (const auto& result : reader->results())
            if (result->isRecognized())
                return {result->barcode(), result};
        return {};
    }

    // Declared before the reader, so it is destroyed after the reader built on it.
    KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    std::unique_ptr<BcSharp1dReader> reader;
    codeframe::Gray frame;
};

TEST_F(DataBarReading, ReadsEachFormWithItsElementString) {
    struct Case {
        const char* name;
        int type;
        std::string arguments;
        std::vector<int> heights;
        BcSymbology symbology;
        std::string data;
        int32_t composite;
    };
    const std::string expanded = "[01]98898765432106[3202]012345[15]991231";
    // Expected data is the element string without brackets. For the 13 digit inputs it gains AI 01
    // and a check digit: weighted 3 and 1 by turns, 0123456789012 sums to 92, and 8 completes 100.
    // Price field 3922 has variable length, so a GS parts it from the 10 that follows, while the
    // last field gets none. A composite changes only the flag; its own content is not in the data.
    const Case cases[] = {
        {"omnidirectional", 29, "-d 0123456789012", {33}, BcSymbology::databar, "0101234567890128",
         BcIBarcode::kCompositeNone},
        {"truncated", 29, "-d 0123456789012", {13}, BcSymbology::databar, "0101234567890128",
         BcIBarcode::kCompositeNone},
        {"stacked", 79, "-d 0123456789012", {5, 1, 7}, BcSymbology::databar, "0101234567890128",
         BcIBarcode::kCompositeNone},
        {"stacked omnidirectional", 80, "-d 0123456789012", {33, 1, 1, 1, 33}, BcSymbology::databar,
         "0101234567890128", BcIBarcode::kCompositeNone},
        {"with a CC-A composite", 132, "--primary=0123456789012 -d [99]1234", {1, 33}, BcSymbology::databar,
         "0101234567890128", BcIBarcode::kCompositeLinked},
        {"with a CC-B composite", 132, "--mode=2 --primary=0123456789012 -d [99]1234", {1, 33},
         BcSymbology::databar, "0101234567890128", BcIBarcode::kCompositeLinked},
        {"expanded", 31, "-d " + expanded, {34}, BcSymbology::databarExpanded, "0198898765432106320201234515991231",
         BcIBarcode::kCompositeNone},
        {"expanded stacked", 81, "--cols=2 -d " + expanded, {34, 1, 1, 1, 34}, BcSymbology::databarExpanded,
         "0198898765432106320201234515991231", BcIBarcode::kCompositeNone},
        {"expanded with a price and more AIs", 31, "-d [01]98898765432106[3922]0123[10]ABC", {34},
         BcSymbology::databarExpanded, "01988987654321063922" "0123" + GS + "10ABC", BcIBarcode::kCompositeNone},
        {"expanded with a composite", 134, "--primary=[01]98898765432106 -d [10]ABC", {1, 34},
         BcSymbology::databarExpanded, "0198898765432106", BcIBarcode::kCompositeLinked},
    };
    for (const Case& c : cases) {
        const stackedframe::Symbol symbol = stackedframe::zintSymbol(c.type, c.arguments, c.heights);
        // The local variable hides the method of the same name from its own initializer on, hence
        // the explicit this.
        const Read read = this->read(symbol, 3.0f);
        ASSERT_TRUE(read.barcode) << c.name;
        EXPECT_EQ(read.barcode->symbology(), c.symbology) << c.name;
        EXPECT_EQ(read.barcode->data(), c.data) << c.name;
        EXPECT_TRUE(read.barcode->isGs1DataCarrier()) << c.name;
        EXPECT_EQ(read.barcode->compositeFlag(), c.composite) << c.name;
        EXPECT_EQ(read.result->status(), RECOGNIZED_WITH_LOCATION) << c.name;
    }
}

TEST_F(DataBarReading, FindsTheOtherRowsOfAStackedSymbolGivenOneRow) {
    struct Case {
        const char* name;
        int type;
        std::string arguments;
        std::vector<int> heights;
        int firstRow;
        int rows;
        std::string data;
    };
    const std::string expanded = "[01]98898765432106[3202]012345[15]991231";
    // Each location stays within a single row, yet the expected data is that of the whole symbol,
    // so it can only come out if the reader looks beyond the location it was given.
    const Case cases[] = {
        {"top row of stacked omnidirectional", 80, "-d 0123456789012", {33, 1, 1, 1, 33}, 2, 30, "0101234567890128"},
        {"bottom row of stacked omnidirectional", 80, "-d 0123456789012", {33, 1, 1, 1, 33}, 38, 30,
         "0101234567890128"},
        {"middle row of expanded stacked", 81, "--cols=1 -d " + expanded,
         {34, 1, 1, 1, 34, 1, 1, 1, 34, 1, 1, 1, 34, 1, 1, 1, 34}, 76, 32, "0198898765432106320201234515991231"},
    };
    for (const Case& c : cases) {
        const stackedframe::Symbol symbol = stackedframe::zintSymbol(c.type, c.arguments, c.heights);
        const Read read = this->read(symbol, 2.0f, c.firstRow, c.rows);
        ASSERT_TRUE(read.barcode) << c.name;
        EXPECT_EQ(read.barcode->data(), c.data) << c.name;
        EXPECT_TRUE(read.result->readerFlag()) << c.name << ": the pairs lie on different rows";
    }
}

// At 1.5 pixels per module every other edge falls inside a pixel. Rounded to whole pixels,
// characters came out a module off in ways that changed with each scanline's phase: few
// scanlines agreed, and two misreads could pass the checksum together (0950110153001 was
// read as 0950183841775).
TEST_F(DataBarReading, ReadsOneAndAHalfPixelsPerModuleRight) {
    struct Case {
        int type;
        const char* arguments;
        int height;
        const char* data;
    };
    // No GS is expected in the second string: 01 has a fixed length and the 10 field is the last.
    const Case cases[] = {
        {29, "-d 0950110153001", 33, "0109501101530010"},
        {31, "-d [01]09501101530010[10]ABC123", 34, "0109501101530010" "10ABC123"},
    };
    const codeframe::Degradation camera{0.6f, 4.0f};
    for (const Case& c : cases) {
        const stackedframe::Symbol symbol = stackedframe::zintSymbol(c.type, c.arguments, {c.height});
        // Besides the steps of 15 degrees, 2 and 88 lie just off the axes, and 180 puts the symbol
        // upside down, so that its end comes first.
        for (const float angle : {0.0f, 2.0f, 15.0f, 30.0f, 45.0f, 60.0f, 75.0f, 88.0f, 90.0f, 105.0f, 120.0f, 135.0f,
                                  150.0f, 165.0f, 180.0f}) {
            const Read read = readTurned(symbol, 1.5f, angle, camera);
            // A missing barcode compares as an empty string, so a failure names its angle and the
            // remaining angles still run.
            EXPECT_EQ(read.barcode ? read.barcode->data() : "", c.data) << c.arguments << " at " << angle;
        }
    }
}

TEST_F(DataBarReading, FitsTheLocationToTheSightedPairs) {
    const stackedframe::Symbol symbol = stackedframe::zintSymbol(29, "-d 0123456789012", {33});
    const Read read = this->read(symbol, 3.0f);
    ASSERT_TRUE(read.barcode);
    EXPECT_FALSE(read.result->readerFlag()) << "both pairs on one row";
    ASSERT_TRUE(read.result->hasRefinedLocation());
    // The symbol spans 96 modules of 3 px about x = 640; the given location reached 18 px further.
    const BcBarcodeLocation& refined = *read.result->refinedLocation();
    // The tolerance of 8 px is less than the 18 px by which the given location overshoots, so
    // handing that location back unchanged would fail here.
    EXPECT_NEAR(refined.getStartPoint().x, 640 - 144, 8);
    EXPECT_NEAR(refined.getEndPoint().x, 640 + 144, 8);
    EXPECT_LT(refined.getLength(), read.result->location()->getLength());
}

} // namespace
