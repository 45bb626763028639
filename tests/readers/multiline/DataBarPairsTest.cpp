#include "base/KbImageGray8U.h"
#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcIBarcode.h"
#include "engine/BcReaderResult.h"
#include "imaging/BcScanline.h"
#include "readers/multiline/BcSharpDataBar14Reader.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "tests/symbologies/decoders/ZintDataBarCodes.h"
#include "tests/symbologies/ZintDump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>

namespace {

constexpr uint16_t kModule = 3;

// The runs of a module row at 3 px per module, between quiet zones of ten modules.
BcBinarizedWaveform runsOf(const std::vector<bool>& modules) {
    BcBinarizedWaveform runs;
    runs.appendRun(10 * kModule, true);
    for (const bool bar : modules)
        runs.appendRun(kModule, !bar);
    runs.appendRun(10 * kModule, true);
    return runs;
}

class DataBarPairs : public ::testing::Test {
protected:
    DataBarPairs() {
        reader.setImage(std::make_shared<KbImageGray8U>(pixels.data(), 400, 100, false));
        reader.setLocation(std::make_shared<BcBarcodeLocation>(
            std::vector<KbVector2<int>>{{0, 40}, {399, 40}, {399, 60}, {0, 60}}));
    }

    void add(const std::vector<bool>& modules, int count) {
        for (int i = 0; i < count; ++i) {
            const int y = 40 + static_cast<int>(scanlines.size());
            scanlines.emplace_back(Waveform<unsigned char>{}, BcScanlineSegment{{0, y}, {399, y}});
            collection->entries.push_back({runsOf(modules), &scanlines.back()});
        }
    }

    std::shared_ptr<BcIBarcode> read() {
        reader.setBinarizedScanlines(collection);
        EXPECT_TRUE(reader.run());
        return reader.results().empty() ? nullptr : reader.results().front()->barcode();
    }

    std::vector<unsigned char> pixels = std::vector<unsigned char>(400 * 100, 200);
    BcActiveSymbologyManager manager;
    BcSharpDataBar14Reader reader{manager};
    std::list<BcScanline> scanlines;
    std::shared_ptr<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection> collection =
        std::make_shared<BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection>();
};

TEST_F(DataBarPairs, APairSeenOnceIsNotCollected) {
    add(zintdump::modules(zintcodes::kDataBarOmni[0].row), 1);
    EXPECT_FALSE(read());
    add(zintdump::modules(zintcodes::kDataBarOmni[0].row), 1);
    const auto barcode = read();
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "0101234567890128");
}

// The same samples again, as a second binarizer or a scanline moved onto the image's
// border row gives them, are no second look: noise read once must not pass for two.
TEST_F(DataBarPairs, TheSameSightingTwiceIsOneVote) {
    const std::vector<bool> row = zintdump::modules(zintcodes::kDataBarOmni[0].row);
    add(row, 1);
    collection->entries.push_back({runsOf(row), &scanlines.back()});
    EXPECT_FALSE(read());
}

TEST_F(DataBarPairs, KeepsTheLastCompleteSetWhenLaterScanlinesSpoilIt) {
    add(zintdump::modules(zintcodes::kDataBarOmni[0].row), 3);
    // The right half of another code outvotes the right pair; no consistent set remains.
    const std::vector<bool> other = zintdump::modules(zintcodes::kDataBarOmni[1].row);
    add(std::vector<bool>(other.begin() + 48, other.end()), 4);
    const auto barcode = read();
    ASSERT_TRUE(barcode);
    EXPECT_EQ(barcode->data(), "0101234567890128");
}

// A clean code reads whole on every scanline; however few of them are read, the location
// fitted to the sightings spans the code's height from the first scanline to the last.
TEST_F(DataBarPairs, TheFittedLocationSpansEveryScanlineOfACleanCode) {
    add(zintdump::modules(zintcodes::kDataBarOmni[0].row), 15);
    ASSERT_TRUE(read());
    const BcBarcodeLocation& fitted = *reader.results().front()->refinedLocation();
    int top = fitted.corner(0).y;
    int bottom = top;
    for (size_t i = 1; i < 4; ++i) {
        top = std::min(top, fitted.corner(i).y);
        bottom = std::max(bottom, fitted.corner(i).y);
    }
    EXPECT_EQ(top, 40);
    EXPECT_EQ(bottom, 54);
}

// The whole collection that follows a partial one holds the partial one's entries again; it
// reads as it would alone, with the sightings of its own scanlines where equal runs lie on
// other scanlines.
TEST_F(DataBarPairs, AWholeCollectionAfterAPartialOneReadsAsAlone) {
    using Collection = BcISharpMultiScanlineSymbologyReader::BinarizedScanlineCollection;
    const std::vector<bool> row = zintdump::modules(zintcodes::kDataBarOmni[0].row);
    const auto linesFrom = [&](int y, int count, bool partial) {
        auto lines = std::make_shared<Collection>();
        lines->partial = partial;
        for (int i = 0; i < count; ++i) {
            scanlines.emplace_back(Waveform<unsigned char>{}, BcScanlineSegment{{0, y + i}, {399, y + i}});
            lines->entries.push_back({runsOf(row), &scanlines.back()});
        }
        return lines;
    };
    const auto fittedRows = [](const BcSharpDataBar14Reader& r) {
        const BcBarcodeLocation& fitted = *r.results().front()->refinedLocation();
        return std::make_pair(std::min(fitted.corner(0).y, fitted.corner(1).y),
                              std::max(fitted.corner(2).y, fitted.corner(3).y));
    };
    struct Case {
        const char* name;
        int partialFrom;
        int wholeFrom;
    };
    const Case cases[] = {
        {"the same scanlines and more", 40, 40},
        {"equal runs on other scanlines", 40, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reader.setBinarizedScanlines(linesFrom(c.partialFrom, 1, true));
        ASSERT_TRUE(reader.run());
        EXPECT_TRUE(reader.results().empty());
        reader.setBinarizedScanlines(linesFrom(c.wholeFrom, 15, false));
        ASSERT_TRUE(reader.run());
        ASSERT_FALSE(reader.results().empty());
        EXPECT_EQ(reader.results().front()->barcode()->data(), "0101234567890128");
        EXPECT_EQ(fittedRows(reader), std::make_pair(c.wholeFrom, c.wholeFrom + 14));
    }
}

} // namespace
