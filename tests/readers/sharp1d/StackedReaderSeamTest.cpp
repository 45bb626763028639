#include "CodeFrame.h"
#include "EndToEndCodes.h"
#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcBarcodeScannerSettings.h"
#include "engine/BcEngineComponents.h"
#include "engine/BcIBarcode.h"
#include "engine/BcIRecognitionResultFilter.h"
#include "engine/BcReaderResult.h"
#include "readers/sharp1d/BcBinarizedScanlineCollection.h"
#include "readers/sharp1d/BcScanlineCollectionDefault.h"
#include "readers/sharp1d/BcSharp1dComponents.h"
#include "readers/sharp1d/BcSharp1dReader.h"
#include "tests/readers/multiline/StackedFrame.h"

#include <gtest/gtest.h>

namespace {

// A stacked-code reader that records what the sharp reader hands it and reports
// one DataBar code.
class RecordingStackedReader : public BcISharpMultiScanlineSymbologyReader {
public:
    // The symbology only sets which bit the base class is given; run reports a DataBar code
    // whatever was passed here.
    explicit RecordingStackedReader(const BcActiveSymbologyManager& manager,
                                    BcSymbology symbology = BcSymbology::databar)
        : BcISharpMultiScanlineSymbologyReader(manager, symbologyBit(symbology)) {}

    // Both checks accept everything, so whether run is called rests with the sharp reader alone.
    bool hasValidInput() const override { return true; }
    bool hasValidParameters() const override { return true; }
    // Takes its notes before deciding what to report. The results are filled without regard to
    // succeed, so a failing run can still hold a code, which lets a test see whether the sharp
    // reader passes it on.
    bool run() override {
        ++runs;
        handed = binarizedScanlines() ? binarizedScanlines()->size() : 0;
        // A missing collection is noted as not partial, and so counts below as one that reads.
        partial.push_back(binarizedScanlines() && binarizedScanlines()->partial);
        collection = scanlineCollection().get();
        // Without this, a code from the partial collection would still be there when the whole
        // collection is run.
        results_.clear();
        if (!partial.back() || readsPartial)
            results_ = {std::make_shared<BcReaderResult>(BcIResult::kKindSharp1d, location(),
                                                         std::make_shared<BcIBarcode>(BcSymbology::databar, "0101"))};
        return succeed;
    }

    // Adds up over all runs until a test resets it, whereas handed and collection keep only the
    // last run's values.
    int runs = 0;
    size_t handed = 0;
    // Per run: whether the collection was partial.
    std::vector<bool> partial;
    // Kept only to compare addresses with the sharp reader's own collection; it owns nothing.
    const BcScanlineCollectionDefault* collection = nullptr;
    // What run returns, and nothing more.
    bool succeed = true;
    // Whether a partial collection reads as the code.
    bool readsPartial = true;
};

// Both EAN-13 and DataBar are enabled at the start; tests that want the frame's code to go unread
// on the 1D side switch EAN-13 off before running.
class StackedReaderSeamTest : public ::testing::Test {
protected:
    StackedReaderSeamTest() {
        settings->setSymbologyEnabled(BcSymbology::ean13, true);
        settings->setSymbologyEnabled(BcSymbology::databar, true);
        auto stacked = std::make_unique<RecordingStackedReader>(*settings);
        // The pointer has to be taken before the move below empties stacked. It stays usable as
        // long as reader lives.
        recorder = stacked.get();
        reader = std::make_unique<BcSharp1dReader>(*settings, std::move(stacked));
        reader->setImage(std::make_shared<KbImageGray8U>(frame.pixels.data(), frame.width, frame.height, false));
    }

    // A strip 1280 pixels wide from row 270 to row 450. Each call builds a new location, so kind
    // and score never carry over from an earlier one.
    std::shared_ptr<BcBarcodeLocation> area(int32_t kind, float score) const {
        auto location = std::make_shared<BcBarcodeLocation>(
            std::vector<KbVector2<int>>{{0, 270}, {1280, 270}, {1280, 450}, {0, 450}});
        location->setKind(kind);
        location->setScore(score);
        return location;
    }

    // The reader is built from settings and its image from the frame's pixels, so reader is
    // declared after both and destroyed before them.
    KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    codeframe::Gray frame = codeframe::frameWith(e2ecodes::kCodes[0].dump);
    RecordingStackedReader* recorder = nullptr;
    std::unique_ptr<BcSharp1dReader> reader;
};

TEST_F(StackedReaderSeamTest, ALocationForThe1dReadersHandsOverTheMainPassScanlines) {
    // Without EAN-13 the frame's code reads as nothing on the 1D reader's own scanlines.
    settings->setSymbologyEnabled(BcSymbology::ean13, false);
    reader->setLocation(area(BcBarcodeLocation::kKind1d, 0.0f));
    ASSERT_TRUE(reader->run());
    ASSERT_EQ(recorder->runs, 1);
    size_t primary = 0;
    for (const BcSharp1dScanlineRecord& record : reader->frameContext().records)
        primary += record.primary ? 1 : 0;
    EXPECT_GT(primary, 0u);
    EXPECT_EQ(recorder->handed, primary);
    EXPECT_EQ(recorder->collection, reader->scanlineCollection().get());
    // The location's unread result first, then the stacked reader's code.
    ASSERT_EQ(reader->results().size(), 2u);
    EXPECT_FALSE(reader->results()[0]->isRecognized());
    EXPECT_EQ(reader->results()[1]->barcode()->symbology(), BcSymbology::databar);
}

// Where the first binarizer's runs read no 1D code, the stacked reader sees them before
// the other passes; what it reads there ends the location's reading, and where it reads
// nothing the whole collection follows them.
TEST_F(StackedReaderSeamTest, TheFirstBinarizersScanlinesGoToTheStackedReaderFirst) {
    // With readsPartial false the first run reports nothing and a second run follows, giving
    // {true, false}. With succeeds false the first run ends the reading, giving {true} and a
    // failed run of the sharp reader.
    struct Case {
        const char* name;
        bool readsPartial;
        bool succeeds;
        std::vector<bool> partial;  // per run of the stacked reader
    };
    const std::vector<Case> cases = {
        {"read from the first binarizer's runs", true, true, {true}},
        {"read from the whole collection", false, true, {true, false}},
        {"failing", true, false, {true}},
    };
    settings->setSymbologyEnabled(BcSymbology::ean13, false);
    for (const Case& c : cases) {
        recorder->runs = 0;
        recorder->partial.clear();
        recorder->readsPartial = c.readsPartial;
        recorder->succeed = c.succeeds;
        reader->setLocation(area(BcBarcodeLocation::kKind1d, 0.0f));
        EXPECT_EQ(reader->run(), c.succeeds) << c.name;
        EXPECT_EQ(recorder->partial, c.partial) << c.name;
        size_t primary = 0;
        for (const BcSharp1dScanlineRecord& record : reader->frameContext().records)
            primary += record.primary ? 1 : 0;
        // Only the last handing over holds every scanline binarized.
        EXPECT_EQ(recorder->handed, primary) << c.name;
        if (!c.succeeds)
            continue;
        ASSERT_EQ(reader->results().size(), 2u) << c.name;
        EXPECT_EQ(reader->results()[1]->barcode()->symbology(), BcSymbology::databar) << c.name;
    }
}

// EAN-13 stays enabled here, so the 1D result stands alone and the stacked reader is not called at
// all.
TEST_F(StackedReaderSeamTest, ALocationWhoseBarsReadAsA1dCodeIsLeftToThatCode) {
    reader->setLocation(area(BcBarcodeLocation::kKind1d, 0.0f));
    ASSERT_TRUE(reader->run());
    EXPECT_EQ(recorder->runs, 0);
    ASSERT_EQ(reader->results().size(), 1u);
    EXPECT_EQ(reader->results()[0]->barcode()->symbology(), BcSymbology::ean13);
}

// The same area is run with score 0, which leaves the stacked reader uncalled and one unread
// result, and then with 0.5, which calls it.
TEST_F(StackedReaderSeamTest, OtherLocationsAreBinarizedForTheStackedReaderWhenScored) {
    reader->setLocation(area(BcBarcodeLocation::kKind2d, 0.0f));
    ASSERT_TRUE(reader->run());
    EXPECT_EQ(recorder->runs, 0);
    ASSERT_EQ(reader->results().size(), 1u);
    EXPECT_FALSE(reader->results()[0]->isRecognized());

    reader->setLocation(area(BcBarcodeLocation::kKind2d, 0.5f));
    ASSERT_TRUE(reader->run());
    ASSERT_EQ(recorder->runs, 1);
    // Both binarizers on every other scanline, those with enough runs.
    const size_t everyOther = reader->scanlineCollection()->everyOtherScanline().size();
    // With 11 such scanlines, for example, more than 5 and at most 22 runs may be handed over: two
    // binarizers give at most two per scanline.
    EXPECT_GT(recorder->handed, everyOther / 2);
    EXPECT_LE(recorder->handed, 2 * everyOther);
    EXPECT_EQ(reader->results().size(), 2u);

    recorder->succeed = false;
    EXPECT_FALSE(reader->run());
    EXPECT_EQ(reader->results().size(), 1u);
}

// No 1D code lies in a PDF417's rows: a location whose first binarizer's scanlines show
// them goes to the stacked reader with both binarizers' runs, and no further 1D pass reads it.
TEST(StackedReaderSeam, APdf417LocationIsLeftToTheStackedReaderAfterTheFirstBinarizer) {
    if (!stackedframe::zintInstalled())
        GTEST_SKIP() << "zint is not installed";
    const KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    for (const BcSymbology symbology : {BcSymbology::ean13, BcSymbology::code128, BcSymbology::pdf417})
        settings->setSymbologyEnabled(symbology, true);
    auto stacked = std::make_unique<RecordingStackedReader>(*settings, BcSymbology::pdf417);
    RecordingStackedReader& recorder = *stacked;
    // Reading nothing from the partial collection is what brings about the second handing over.
    recorder.readsPartial = false;
    BcSharp1dReader reader(*settings, std::move(stacked));
    const stackedframe::Symbol symbol =
        stackedframe::zintSymbol(55, "--cols=4 -d 'Rows of a stacked code'", std::vector<int>(90, 3));
    ASSERT_FALSE(symbol.rows.empty());
    codeframe::Gray frame;
    stackedframe::drawSymbol(frame, symbol, 2.0f, 0.0f, 640.0f, 360.0f);
    reader.setImage(std::make_shared<KbImageGray8U>(frame.pixels.data(), frame.width, frame.height, false));
    // Scale, angle and centre must match those given to drawSymbol, or the location no longer lies
    // on the symbol.
    auto location = std::make_shared<BcBarcodeLocation>(stackedframe::cornersOf(symbol, 2.0f, 0.0f, 640.0f, 360.0f, 2.0f));
    location->setKind(BcBarcodeLocation::kKind1d);
    reader.setLocation(location);

    ASSERT_TRUE(reader.run());
    EXPECT_EQ(recorder.partial, (std::vector<bool>{true, false}));
    size_t primary = 0;
    for (const BcSharp1dScanlineRecord& record : reader.frameContext().records)
        primary += record.primary ? 1 : 0;
    const size_t scanlines = reader.frameContext().scanlines.size();
    // More primary records than scanlines means that some scanlines were binarized more than once.
    EXPECT_GT(primary, scanlines);
    EXPECT_EQ(recorder.handed, primary);
    // No records besides the primary ones, and no reversed ones, show that no later pass added its
    // own.
    EXPECT_EQ(reader.frameContext().records.size(), primary);
    EXPECT_TRUE(reader.frameContext().reversedRecords.empty());
    ASSERT_EQ(reader.results().size(), 2u);
    EXPECT_TRUE(reader.results()[1]->isRecognized());
}

TEST(Sharp1dComponentsTest, InstallsTheReaderWithTheInstalledStackedReaderAndTheAddOnFilter) {
    BcEngineComponents components;
    int made = 0;
    components.multiScanlineReader = [&made](const BcActiveSymbologyManager& manager) {
        ++made;
        return std::make_unique<RecordingStackedReader>(manager);
    };
    // A copy, since installed() gives access to shared state that the next lines overwrite. The
    // checks below are EXPECT rather than ASSERT, so a failed one still reaches the line that puts
    // it back.
    const BcEngineComponents saved = BcEngineComponents::installed();
    // Has to come before the install call, because assigning afterwards would wipe out what that
    // call set.
    BcEngineComponents::installed() = components;
    kbInstallSharp1dReading(BcEngineComponents::installed());
    const KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    const std::shared_ptr<BcISharp1dReader> reader = BcEngineComponents::installed().sharp1dReader(*settings);
    EXPECT_NE(dynamic_cast<BcSharp1dReader*>(reader.get()), nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_NE(BcEngineComponents::installed().eanAddOnFilter(), nullptr);
    BcEngineComponents::installed() = saved;
}

} // namespace
