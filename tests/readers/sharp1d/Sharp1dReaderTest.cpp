#include "CodeFrame.h"
#include "EndToEndCodes.h"
#include "Sharp1dEngineFixture.h"
#include "ZintDiscreteCodes.h"
#include "base/KbImageGray8U.h"
#include "engine/BcBarcodeLocation.h"
#include "engine/BcReaderResult.h"
#include "readers/sharp1d/BcISharpSymbologyDetector.h"
#include "readers/sharp1d/BcSharp1dReader.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorCode11.h"
#include "readers/sharp1d/BcSharpSymbologyDetectorEANAddOn.h"
#include "readers/sharp1d/Sharp1dTestSupport.h"
#include "symbologies/checksums/BcChecksumCode11.h"
#include "symbologies/decoders/BcSymbologyDecoderEAN13UPCA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using codeframe::Placement;
using sharp1dtest::Sharp1dEngine;

// One scanline of a noisy frame of the Code 11 code 012345280 at two pixels per module,
// from the start character to the stop character: noise widened the narrow elements
// of 5 and 2 (3 3 4 2 2 2 and 2 3 3 2 4 2), which then match "-" and "0", and the check
// digit C still holds, so the scanline reads 01234-080 on its own.
const std::vector<int> kCode11MisreadRuns = {2, 2, 4, 4, 2, 2, 2, 2, 2, 2, 4, 2, 4, 2, 2, 2, 4, 2, 2, 4, 2, 2,
                                             4, 2, 4, 4, 2, 2, 2, 2, 2, 2, 4, 2, 4, 2, 3, 3, 4, 2, 2, 2, 2, 3,
                                             3, 2, 4, 2, 4, 2, 2, 4, 2, 2, 2, 2, 2, 2, 4, 2, 2, 2, 4, 4, 2};

const char* dumpOf(const std::string& name) {
    for (const e2ecodes::Code& code : e2ecodes::kCodes)
        if (name == code.name)
            return code.dump;
    throw std::invalid_argument(name);
}

// The default 1D search area of a 1280 x 720 frame as a 1D location.
std::shared_ptr<BcBarcodeLocation> searchArea() {
    auto location =
        std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{{0, 270}, {1280, 270}, {1280, 450}, {0, 450}});
    location->setKind(BcBarcodeLocation::kKind1d);
    return location;
}

class Sharp1dReaderTest : public ::testing::Test {
protected:
    Sharp1dReaderTest() {
        for (const BcSymbology s : {BcSymbology::ean13, BcSymbology::code128})
            settings->setSymbologyEnabled(s, true);
    }

    // Reads the frame at the search area; the frame must live until the results are checked.
    void read(const codeframe::Gray& frame) {
        image = std::make_shared<KbImageGray8U>(const_cast<unsigned char*>(frame.pixels.data()), frame.width,
                                                frame.height, false);
        reader.setImage(image);
        reader.setLocation(searchArea());
        ASSERT_TRUE(reader.run());
    }

    // Sightings of the symbology's readings, and the scanlines they were made on.
    std::pair<size_t, size_t> observationsOf(BcSymbology symbology) const {
        size_t count = 0;
        size_t scanlines = 0;
        const BcSharp1dFrameContext& context = reader.frameContext();
        const auto found = context.readings.find(symbology);
        if (found != context.readings.end())
            for (const auto& [reading, observations] : found->second) {
                count += observations.size();
                scanlines += context.sourceScanlineCount(observations);
            }
        return {count, scanlines};
    }

    KbCountedRef<BcBarcodeScannerSettings> settings = BcBarcodeScannerSettings::createWithPreset(0);
    BcSharp1dReader reader{*settings};
    std::shared_ptr<KbIImage> image;
};

TEST_F(Sharp1dReaderTest, SetupFollowsTheSymbologySettings) {
    ASSERT_EQ(reader.entries().size(), 2u);
    EXPECT_EQ(reader.entries()[0].agreementCount, 1);
    EXPECT_EQ(reader.entries()[1].detector->symbology(), BcSymbology::code128);
    EXPECT_EQ(reader.entries()[1].agreementCount, 3);
    EXPECT_FALSE(reader.anyColorInverted());

    settings->disableAllSymbologies();
    settings->setSymbologyEnabled(BcSymbology::upca, true);
    settings->setSymbologyEnabled(BcSymbology::upce, true);
    settings->setSymbologyEnabled(BcSymbology::fiveDigitAddOn, true);
    ASSERT_EQ(reader.entries().size(), 3u);
    const auto* decoder = dynamic_cast<const BcSymbologyDecoderEAN13UPCA*>(reader.entries()[0].decoder.get());
    ASSERT_NE(decoder, nullptr);
    EXPECT_FALSE(decoder->ean13Enabled());
    EXPECT_TRUE(decoder->upcaEnabled());
    const auto* addOn = dynamic_cast<const BcSharpSymbologyDetectorEANAddOn*>(reader.entries()[2].detector.get());
    ASSERT_NE(addOn, nullptr);
    EXPECT_FALSE(addOn->twoDigitEnabled());
    EXPECT_TRUE(addOn->fiveDigitEnabled());
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(reader.entries()[i].addOns.size(), 1u);
        EXPECT_EQ(reader.entries()[i].addOns[0], &reader.entries()[2]);
    }
    EXPECT_TRUE(reader.entries()[2].addOns.empty());
    EXPECT_EQ(reader.entries()[2].activeSymbolCounts, (std::set<unsigned short>{2, 3, 4, 5}));

    settings->setColorInvertedEnabled(BcSymbology::databarLimited, true);
    EXPECT_FALSE(reader.anyColorInverted());
    settings->setColorInvertedEnabled(BcSymbology::upce, true);
    EXPECT_TRUE(reader.anyColorInverted());
}

TEST_F(Sharp1dReaderTest, ListenerIsGoneWithTheReader) {
    {
        BcSharp1dReader second(*settings);
    }
    // A notification after the second reader is gone reaches only the first.
    settings->setSymbologyEnabled(BcSymbology::ean8, true);
    EXPECT_EQ(reader.entries().size(), 3u);
}

// Module rows with one module per run width: the runs of a scanline drawn at one pixel per module.
std::vector<bool> modulesOfRuns(const std::vector<int>& barFirstRuns) {
    std::vector<bool> modules;
    bool bar = true;
    for (const int width : barFirstRuns) {
        modules.insert(modules.end(), static_cast<size_t>(width), bar);
        bar = !bar;
    }
    return modules;
}

TEST(Sharp1dCode11Test, OneScanlineCanMisreadPastTheCheckDigit) {
    std::vector<uint16_t> widths = {20};
    widths.insert(widths.end(), kCode11MisreadRuns.begin(), kCode11MisreadRuns.end());
    widths.push_back(20);
    BcSharpSymbologyDetectorCode11 detector;
    detector.detect(sharp1dtest::runsOf(true, widths), -1);
    const std::vector<int32_t> misread = {11, 0, 1, 2, 3, 4, 10, 0, 8, 0, 11};
    EXPECT_EQ(detector.result().values, misread);
    EXPECT_TRUE(BcChecksumCode11().verify(misread));
}

// Bar heights from one scanline up to several: Code 128 needs three scanlines to read a
// reading, Code 11 with its single check digit two, EAN-13 one; a scanline read again (by
// the other binarizer, at half-pixel steps) confirms nothing. Every sighting of a decoded
// reading becomes a decoded segment, and the code's votes are the scanlines that read it.
TEST_F(Sharp1dReaderTest, AgreementCountsDecideWhenAReadingIsDecoded) {
    struct Symbology {
        const char* name;
        std::vector<bool> modules;
        float moduleSize;
        BcSymbology symbology;
        size_t agreement;
    };
    settings->setSymbologyEnabled(BcSymbology::code11, true);
    settings->setSymbologyEnabled(BcSymbology::msiPlessey, true);
    settings->setActiveSymbolCounts(BcSymbology::msiPlessey, {6});
    const auto msiMod10 = std::find_if(zintdiscrete::kCodes.begin(), zintdiscrete::kCodes.end(),
                                       [](const zintdiscrete::Code& code) { return std::string(code.name) == "MsiMod10"; });
    const Symbology symbologies[] = {
        {"Code128Text", zintdump::modules(dumpOf("Code128Text")), 3.0f, BcSymbology::code128, 3},
        {"Ean13", zintdump::modules(dumpOf("Ean13")), 3.0f, BcSymbology::ean13, 1},
        {"Code11Misread", modulesOfRuns(kCode11MisreadRuns), 1.0f, BcSymbology::code11, 2},
        // One Mod 10 check digit: a regular texture's stripes read as zeros pass it.
        {"MsiMod10", zintdump::modules(msiMod10->dump), 3.0f, BcSymbology::msiPlessey, 2}};
    for (const Symbology& s : symbologies) {
        SCOPED_TRACE(s.name);
        std::set<size_t> undecoded;
        std::set<size_t> decoded;
        for (float height = 1.0f; height <= 24.0f; height += 1.0f) {
            Placement placement;
            placement.moduleSize = s.moduleSize;
            placement.barHeight = height;
            codeframe::Gray frame;
            codeframe::drawCode(frame, s.modules, placement);
            read(frame);
            const auto [seen, scanlines] = observationsOf(s.symbology);
            const BcSharp1dFrameContext& context = reader.frameContext();
            if (seen == 0)
                continue;
            if (context.codes.empty()) {
                undecoded.insert(scanlines);
                EXPECT_LT(scanlines, s.agreement);
                EXPECT_TRUE(context.decodedSegments.empty());
                // Sightings that failed the check at half-pixel steps come on top.
                EXPECT_GE(context.failedObservations.size(), seen);
                EXPECT_EQ(reader.results().front()->status(), NEARLY_RECOGNIZED_WITH_LOCATION);
            } else {
                decoded.insert(scanlines);
                EXPECT_GE(scanlines, s.agreement);
                EXPECT_EQ(context.decodedSegments.size(), seen);
                EXPECT_EQ(context.codes.front().votes, static_cast<int32_t>(scanlines));
                EXPECT_EQ(reader.results().front()->status(), RECOGNIZED_WITH_LOCATION);
            }
        }
        EXPECT_FALSE(decoded.empty());
        if (s.agreement > 1) {
            EXPECT_FALSE(undecoded.empty());
        }
    }
}

// A strip of bars that misread past both check digits, across the top of a Code 11 code, is
// read and decoded before the code's own bars (the first two strips); the code that more
// scanlines read is the one reported wherever the strip lies.
TEST_F(Sharp1dReaderTest, TheCodeMostScanlinesReadOutvotesAnEarlierMisread) {
    settings->setSymbologyEnabled(BcSymbology::code11, true);
    // kCode11MisreadRuns with the two noisy characters as drawn: "5" 4 2 4 2 2, "2" 2 4 2 2 4.
    std::vector<int> code = kCode11MisreadRuns;
    const std::vector<int> five = {4, 2, 4, 2, 2};
    const std::vector<int> two = {2, 4, 2, 2, 4};
    std::copy(five.begin(), five.end(), code.begin() + 36);
    std::copy(two.begin(), two.end(), code.begin() + 42);
    int misreadFirst = 0;
    for (const float strip : {280.0f, 288.0f, 360.0f}) {
        SCOPED_TRACE(strip);
        codeframe::Gray frame;
        codeframe::drawCode(frame, modulesOfRuns(code), {.moduleSize = 1.0f, .centerY = 360.0f, .barHeight = 160.0f});
        codeframe::drawCode(frame, modulesOfRuns(kCode11MisreadRuns),
                            {.moduleSize = 1.0f, .centerY = strip, .barHeight = 16.0f});
        read(frame);
        const BcSharp1dFrameContext& context = reader.frameContext();
        ASSERT_FALSE(context.codes.empty());
        misreadFirst += context.codes.front().barcode->data() == "01234-080" ? 1 : 0;
        ASSERT_TRUE(reader.results().front()->isRecognized());
        EXPECT_EQ(reader.results().front()->barcode()->data(), "012345280");
    }
    EXPECT_GT(misreadFirst, 0);
}

// A clean code reads on a run of scanlines from the top of its bars and on as many from the
// bottom up; the scanlines between are left unread. The reads at both ends keep what the
// location's fit sees spanning the bars' whole height (280 to 440).
TEST_F(Sharp1dReaderTest, ACleanCodeIsReadAtBothEndsOfItsBarsAndNotOnEveryScanline) {
    const codeframe::Gray frame = codeframe::frameWith(dumpOf("Code128Text"), Placement{.barHeight = 160.0f});
    read(frame);
    ASSERT_TRUE(reader.results().front()->isRecognized());
    const BcSharp1dFrameContext& context = reader.frameContext();
    EXPECT_LT(context.records.size(), context.scanlines.size() / 2);
    int top = frame.height;
    int bottom = 0;
    for (const BcSharp1dSegmentObservation& o : context.decodedSegments) {
        top = std::min(top, o.start.y);
        bottom = std::max(bottom, o.start.y);
    }
    EXPECT_LT(top, 300);
    EXPECT_GT(bottom, 420);
}

TEST_F(Sharp1dReaderTest, InactiveSymbolCountIsNeverDecoded) {
    // The default Code 128 counts are 7 to 20 values; the GS1-128 code has 30.
    const codeframe::Gray frame = codeframe::frameWith(dumpOf("Gs1128"));
    read(frame);
    EXPECT_GE(observationsOf(BcSymbology::code128).second, 3u);
    EXPECT_TRUE(reader.frameContext().codes.empty());
    EXPECT_FALSE(reader.results().front()->isRecognized());
}

TEST_F(Sharp1dReaderTest, EmptyFrameGivesOneResultWithNothingSeen) {
    const codeframe::Gray frame;
    read(frame);
    ASSERT_EQ(reader.results().size(), 1u);
    EXPECT_EQ(reader.results().front()->status(), NO_BARCODE);
    EXPECT_EQ(reader.results().front()->kind(), BcIResult::kKindSharp1d);

    // A location for the 2D readers is not read.
    auto location = searchArea();
    location->setKind(BcBarcodeLocation::kKind2d);
    reader.setLocation(location);
    EXPECT_TRUE(reader.run());
    EXPECT_TRUE(reader.frameContext().records.empty());
    EXPECT_EQ(reader.results().size(), 1u);
}

// Once a code of the location is read whole, its bars are not taken for the ends of a
// code that glare broke: the start and end patterns that UPC-E finds among Code 39 bars
// would otherwise give synthetic scanlines to read.
TEST_F(Sharp1dReaderTest, ACodeReadWholeLeavesNoBoundariesToEstimate) {
    for (const BcSymbology s : {BcSymbology::code39, BcSymbology::upce})
        settings->setSymbologyEnabled(s, true);
    const char* code39 = nullptr;
    for (const zintdiscrete::Code& code : zintdiscrete::kCodes)
        if (std::string(code.name) == "Code39")
            code39 = code.dump;
    ASSERT_NE(code39, nullptr);
    const codeframe::Gray frame = codeframe::frameWith(code39, Placement{});
    read(frame);
    ASSERT_TRUE(reader.results().front()->isRecognized());
    EXPECT_EQ(reader.results().front()->barcode()->data(), "KORVANE-57");
    for (const BcScanline* scanline : reader.frameContext().scanlines)
        EXPECT_FALSE(scanline->synthetic());
}

class Sharp1dReadingRulesTest : public Sharp1dEngine {};

TEST_F(Sharp1dReadingRulesTest, InvertedCodeIsReadOnlyWithColourInversion) {
    Placement placement;
    placement.inverted = true;
    const codeframe::Gray frame = codeframe::frameWith(dumpOf("Ean13"), placement);
    EXPECT_TRUE(read(frame).empty());

    settings->setColorInvertedEnabled(BcSymbology::ean13, true);
    apply();
    const BcResultList codes = read(frame);
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(codes[0]->barcode()->data(), "5901234123457");
    EXPECT_TRUE(codes[0]->barcode()->isColorInverted());
}

TEST_F(Sharp1dReadingRulesTest, LoneAddOnLosesItsCode) {
    std::vector<bool> modules = zintdump::modules(dumpOf("Ean13AddOn5"));
    modules.erase(modules.begin(), modules.begin() + 102);
    codeframe::Gray frame;
    Placement placement;
    placement.barHeight = 60.0f;
    // The add-on's tight element classes want bar edges on pixel boundaries.
    placement.centerX = 400.0f + static_cast<float>(modules.size()) * placement.moduleSize / 2.0f;
    codeframe::drawCode(frame, modules, placement);

    // The reader reads it ...
    BcSharp1dReader reader(*settings);
    reader.setImage(std::make_shared<KbImageGray8U>(frame.pixels.data(), frame.width, frame.height, false));
    reader.setLocation(searchArea());
    ASSERT_TRUE(reader.run());
    ASSERT_TRUE(reader.results().front()->isRecognized());
    EXPECT_EQ(reader.results().front()->barcode()->data(), "52495");
    // ... and the frame reports no code.
    EXPECT_TRUE(read(frame).empty());
}

TEST_F(Sharp1dReadingRulesTest, TwoCodesSideBySideGiveTwoResults) {
    codeframe::Gray frame;
    Placement left;
    left.centerX = 320.5f;
    left.centerY = 320.0f;
    left.barHeight = 60.0f;
    Placement right = left;
    right.centerX = 900.0f;
    right.centerY = 400.0f;
    codeframe::drawCode(frame, zintdump::modules(dumpOf("Ean13")), left);
    codeframe::drawCode(frame, zintdump::modules(dumpOf("Code128Text")), right);
    const BcResultList codes = read(frame);
    ASSERT_EQ(codes.size(), 2u);
    std::set<std::string> data;
    for (const auto& code : codes)
        data.insert(code->barcode()->data());
    EXPECT_EQ(data, (std::set<std::string>{"5901234123457", "Hello World"}));
}

} // namespace
