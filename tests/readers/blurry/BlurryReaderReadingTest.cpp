/*
 * Reads synthetic blurred barcodes with the complete blurry reader, from supplied scanlines as
 * well as from an image. The fixture encodes an EAN-13, draws it into a frame, degrades it and
 * cuts horizontal scanlines from the middle. Each test then gets a reader whose tables are ready,
 * changes its input or options, runs it and inspects the single result. The symbologies must be
 * enabled before the reader prepares its tables, and the tables must be ready before run(). The
 * tests cover where the code's ends come from, how much of the image is read, and input that is
 * too short.
 */
#include "readers/blurry/BcBlurry1dReader.h"

#include "engine/BcActiveSymbologyManager.h"
#include "engine/BcBarcodeLocation.h"
#include "base/KbImageGray8U.h"
#include "engine/BcIBarcode.h"
#include "localization/BcRoughLocalizationBinnedEdges.h"
#include "readers/blurry/BcBlurryReaderResult.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "tests/base/TemporaryDirectory.h"
#include "tests/readers/blurry/BlurryTestTables.h"
#include "tests/readers/sharp1d/CodeFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// The scanlines cover the columns 480 to 799, so each holds 320 samples and sample i lies at x =
// kLeft + i.
constexpr int kLeft = 480;
constexpr int kRight = 800;

// Horizontal scanlines across an EAN-13 at two pixels per module, blurred by one module.
class BlurryReaderReading : public testing::Test {
protected:
    void SetUp() override {
        manager_.setNotificationsEnabled(false);
        manager_.setSymbologyEnabled(BcSymbology::ean13, true);
        auto encoder = createSymbologyEncoder(BcSymbology::ean13, 0);
        encoder->setText("4006381333931");
        ASSERT_TRUE(encoder->run());
        std::vector<bool> modules;
        // Level 0 in the encoder's waveform is a bar, so true means dark in the list that
        // drawCode() gets.
        for (const unsigned char level : encoder->waveform())
            modules.push_back(level == 0);
        // The encoder's quiet zones are ten modules: the bars start 20 pixels in.
        firstBar_ = static_cast<int>(codeframe::kWidth / 2 - modules.size()) + 20;
        // The code is centred at two pixels a module, so half its width in pixels equals its
        // module count. An EAN-13 has 95 modules, 115 with the quiet zones: it reaches 115 pixels
        // to each side of the centre, and its bars 115 - 20 = 95.
        lastBarEnd_ = static_cast<int>(codeframe::kWidth / 2 + modules.size()) - 20;
        codeframe::Placement placement;
        placement.moduleSize = 2.0f;
        codeframe::drawCode(frame_, modules, placement);
        codeframe::degrade(frame_, {2.0f, 2.0f, 3});
        const codeframe::Gray& frame = frame_;
        // Thirteen scanlines, three rows apart, run from 18 rows above the middle to 18 below it.
        for (int r = -6; r <= 6; ++r) {
            const int y = codeframe::kHeight / 2 + 3 * r;
            Waveform<unsigned char> samples(kRight - kLeft);
            for (int x = kLeft; x < kRight; ++x)
                samples[static_cast<size_t>(x - kLeft)] = frame.pixels[static_cast<size_t>(y * codeframe::kWidth + x)];
            scanlines_.emplace_back(samples, BcScanlineSegment{{kLeft, y}, {kRight - 1, y}});
        }
    }

    std::unique_ptr<BcBlurry1dReader> readyReader() {
        auto reader = std::make_unique<BcBlurry1dReader>(manager_, 0, KbDeviceProperties::BackFacing, directory_.path());
        reader->startWorker();
        // A non-fatal check, because the ASSERT macros return without a value and so cannot be
        // used in a function that returns the reader.
        EXPECT_EQ(reader->waitForTables(), 3);
        reader->setInputScanlines(scanlines_);
        return reader;
    }

    static const BcBlurryReaderResult& onlyResult(const BcBlurry1dReader& reader) {
        EXPECT_EQ(reader.results().size(), 1u);
        // The cast to a reference throws std::bad_cast if the reader delivers another result type,
        // which fails the test instead of handing on a null pointer. The reader has to stay alive
        // while the reference is used.
        return dynamic_cast<const BcBlurryReaderResult&>(*reader.results().front());
    }

    TemporaryDirectory directory_;
    BcActiveSymbologyManager manager_;
    codeframe::Gray frame_;
    std::vector<BcScanline> scanlines_;
    int firstBar_ = 0;
    int lastBarEnd_ = 0;
};

TEST_F(BlurryReaderReading, ReadsSuppliedScanlinesBetweenTheRoughEnds) {
    auto reader = readyReader();
    ASSERT_TRUE(reader->run());
    const BcBlurryReaderResult& result = onlyResult(*reader);
    ASSERT_TRUE(result.isRecognized());
    EXPECT_EQ(result.barcode()->data(), "4006381333931");
    EXPECT_EQ(result.status(), RECOGNIZED_WITH_LOCATION);
    ASSERT_EQ(result.scanlineCount(), 1u);
    EXPECT_TRUE(result.isScanlineDecoded(0));
    // Index 1 lies past the only scanline; the query answers false for it.
    EXPECT_FALSE(result.isScanlineDecoded(1));
    // Thirteen digits give twelve matches: the first digit of an EAN-13 has no bars of its own and
    // follows from the parities of the next six.
    EXPECT_EQ(result.scanlines[0].symbolMatches.size(), 12u);
    EXPECT_TRUE(reader->hasValidParameters()) << "one blur width over the decoded positions";
}

TEST_F(BlurryReaderReading, TakesTheEndsFromTheLocationWhenTold) {
    auto reader = readyReader();
    reader->options().forceStartEndFromLocation = true;
    const int top = codeframe::kHeight / 2 - 30;
    const int bottom = codeframe::kHeight / 2 + 30;
    reader->setLocation(std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{
        {firstBar_ - 3, top}, {lastBarEnd_ + 3, top}, {lastBarEnd_ + 3, bottom}, {firstBar_ - 3, bottom}}));
    ASSERT_TRUE(reader->run());
    const BcBlurryReaderResult& result = onlyResult(*reader);
    ASSERT_TRUE(result.isRecognized());
    // The forced ends are the location's sides, three pixels outside the bars, converted from
    // image columns to sample numbers. With a first bar at x = 545 the start would be 545 - 3 -
    // 480 = 62.
    EXPECT_EQ(result.scanlines[0].startSample, firstBar_ - 3 - kLeft);
    EXPECT_EQ(result.scanlines[0].endSample, lastBarEnd_ + 3 - kLeft);
}

// Read from the image, the code's refined location spans the band of central scanlines it
// was found on, whose height is the location's times the scaling factor.
TEST_F(BlurryReaderReading, TheScalingFactorSetsTheBandOfScanlinesRead) {
    const int top = codeframe::kHeight / 2 - 50;
    const int bottom = codeframe::kHeight / 2 + 50;
    const auto image = std::make_shared<KbImageGray8U>(frame_.pixels.data(), codeframe::kWidth, codeframe::kHeight, false);
    // The location is 100 rows high, so factor 1 asks for a band of about 100 rows and factor 0.3
    // for about 30. The limits leave room around these heights, yet the two ranges do not overlap,
    // so ignoring the factor would fail one of the cases.
    for (const auto& [factor, lowest, highest] : {std::tuple{1.0f, 80, 101}, std::tuple{0.3f, 20, 40}}) {
        SCOPED_TRACE(factor);
        auto reader = readyReader();
        // Clears the scanlines that readyReader() supplied, so that the reader takes its lines
        // from the image.
        reader->setInputScanlines({});
        reader->options().locationScalingFactorY = factor;
        reader->setImage(image);
        reader->setLocation(std::make_shared<BcBarcodeLocation>(std::vector<KbVector2<int>>{
            {firstBar_ - 20, top}, {lastBarEnd_ + 20, top}, {lastBarEnd_ + 20, bottom}, {firstBar_ - 20, bottom}}));
        ASSERT_TRUE(reader->run());
        const BcBlurryReaderResult& result = onlyResult(*reader);
        ASSERT_TRUE(result.isRecognized());
        ASSERT_TRUE(result.hasRefinedLocation());
        EXPECT_GE(result.refinedLocation()->getHeight(), lowest);
        EXPECT_LE(result.refinedLocation()->getHeight(), highest);
    }
}

TEST_F(BlurryReaderReading, ShortScanlinesGiveAnEmptyResult) {
    auto reader = readyReader();
    std::vector<BcScanline> shortOnes;
    for (const size_t length : {15u, 16u}) {
        shortOnes.assign(3, BcScanline(Waveform<unsigned char>(length), BcScanlineSegment{{0, 0}, {static_cast<int>(length) - 1, 0}}));
        reader->setInputScanlines(shortOnes);
        // The return value is left unchecked; what matters is that a result exists even if no
        // scanline was long enough to decode.
        reader->run();
        const BcBlurryReaderResult& result = onlyResult(*reader);
        EXPECT_EQ(result.status(), NO_BARCODE);
        EXPECT_EQ(result.scanlineCount(), length == 15u ? 0u : 1u) << "16 samples are decoded, 15 are not";
    }
}

// A blurred Code 128 followed, past a modest light gap, by bars up to the scanline's end
// (printed text, a neighbouring label): the rough end is found but only tentative, since
// code-like edges follow.
TEST_F(BlurryReaderReading, ReadsACodeWhoseRoughEndIsTentative) {
    constexpr float module = 4.0f;
    auto profile = blurrytest::blurredProfile(BcSymbology::code128, "ABC-1234", module, 1.0f, 1.0f, 5, 1);
    // The room after the last bar, in modules; it limits how many extra bars fit.
    const float beyond = static_cast<float>(profile.samples.size() - static_cast<size_t>(profile.lastBarEnd)) / module;
    for (float modules = 8.0f; modules < beyond; modules += 3.0f)
        for (size_t i = 0; i < profile.samples.size(); ++i) {
            // Distance of sample i from the centre of the extra bar, in modules. The first centre
            // lies 8 * 4 = 32 pixels past the last bar, and the following ones 3 modules apart.
            const float d = (static_cast<float>(i) - static_cast<float>(profile.lastBarEnd) - modules * module) / module;
            // Each extra bar is a Gaussian dip one module wide in sigma: it takes 120 grey levels
            // off at its centre and about 73 one module away. The clamp at 0 keeps overlapping
            // dips from going negative before the conversion to unsigned char.
            profile.samples[i] = static_cast<unsigned char>(
                std::max(0.0f, static_cast<float>(profile.samples[i]) - 120.0f * std::exp(-0.5f * d * d)));
        }
    const auto width = static_cast<int>(profile.samples.size());
    std::vector<BcScanline> lines;
    for (int r = 0; r < 12; ++r)
        lines.emplace_back(profile.samples, BcScanlineSegment{{0, r}, {width - 1, r}});
    // Runs the rough localization alone first, to prove that the profile has the property under
    // test; otherwise the read below could succeed on an ordinary end.
    BcRoughLocalizationBinnedEdges rough(&lines);
    ASSERT_TRUE(rough.run());
    ASSERT_EQ(rough.ends.size(), 1u);
    ASSERT_TRUE(rough.ends.front().tentative) << "the fixture must show a tentative end";

    // Code 128 has to be enabled before readyReader() builds the tables; the fixture enables
    // EAN-13 only.
    manager_.setSymbologyEnabled(BcSymbology::code128, true);
    auto reader = readyReader();
    reader->setInputScanlines(lines);
    ASSERT_TRUE(reader->run());
    const BcBlurryReaderResult& result = onlyResult(*reader);
    ASSERT_TRUE(result.isRecognized());
    EXPECT_EQ(result.barcode()->data(), "ABC-1234");
}

}  // namespace
