/*
 * Draws MaxiCode symbols with zint, places them in gray frames at a chosen scale, angle and
 * mirroring, and reads those frames through the C interface. SetUp fills the settings first and
 * then builds the scanner from them; a later change goes into the same settings object and has to
 * be applied to the live scanner. The tests compare the number of codes, their text and their
 * centre with what was drawn.
 */
#include "FrameReading.h"
#include "ScanningFixture.h"

#include "korvane/kv_interface.h"

#include "tests/readers/twod/ZintDump.h"
#include "tests/readers/twod/maxicode/MaxiCodeDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 400;
constexpr int frameHeight = 300;
// Away from the frame's middle, where the region read is centred.
constexpr KbVector2<float> symbolCentre{180, 140};

// A MaxiCode scanner on camera frames, each frame read on its own.
class MaxiCodeReading : public ScanningFixture, public ::testing::Test {
protected:
    // A skipped test leaves SetUp before the scanner exists, so scanner_ can still be null here,
    // while settings_ was made by its initializer. The base classes are destroyed after this body,
    // so the context outlasts the scanner.
    ~MaxiCodeReading() override {
        if (scanner_)
            kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
    }

    void SetUp() override {
        if (!twodtest::zintAvailable())
            GTEST_SKIP() << "zint is not installed";
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_MAXICODE, 1);
        // The same text returns in frame after frame, and a filter that dropped repeats would
        // leave the later reads empty.
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        // The whole frame is read, and nothing else: where the localizer would put its
        // boxes is not what these tests are about.
        kv_barcode_scanner_settings_set_code_location_area_2d(settings_, {0, 0, 1, 1});
        kv_barcode_scanner_settings_set_code_location_constraint_2d(settings_, KV_CODE_LOCATION_RESTRICT);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }

    void setMirrored(bool mirrored) {
        kv_symbology_settings_set_extension_enabled(
            kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_MAXICODE), "mirrored", mirrored);
        kv_barcode_scanner_apply_settings(scanner_, settings_);
    }

    std::vector<RecognizedCode> read(const KbImageGray8U& frame) {
        return readFrame(context_, scanner_, description_, frame.data());
    }

    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    // One description serves the whole test, so each frame passed to read() has to measure
    // frameWidth by frameHeight.
    KvOpaqueImageDescription* description_ = gray(frameWidth, frameHeight);
};

TEST_F(MaxiCodeReading, TurnedSymbolsOfThreeToSixPixelsAModuleWhereTheyAre) {
    const std::string text = "KORVANE MAXICODE 42";
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d '" + text + "'");
    ASSERT_TRUE(drawing);
    // Four scales at 24 angles each make 96 frames.
    for (const float pixelsPerModule : {3.0f, 4.0f, 5.0f, 6.0f})
        for (int degrees = 0; degrees < 360; degrees += 15) {
            const auto frame = maxicodetest::frameWith(*drawing, {frameWidth, frameHeight},
                                                       {pixelsPerModule, float(degrees), symbolCentre});
            const std::vector<RecognizedCode> reads = read(frame);
            EXPECT_EQ(reads.size(), 1u) << pixelsPerModule << " px at " << degrees;
            // reads[0] does not exist when nothing was found; moving on keeps the other scales and
            // angles tested.
            if (reads.size() != 1)
                continue;
            EXPECT_EQ(reads[0].text, text);
            const KbVector2<float> off = reads[0].centre() - symbolCentre;
            // The allowed error is one module and so grows with the scale: under 3 pixels at the
            // smallest, under 6 at the largest.
            EXPECT_LT(std::hypot(off.x, off.y), pixelsPerModule) << pixelsPerModule << " px at " << degrees;
        }
}

TEST_F(MaxiCodeReading, MirroredSymbolsOnlyWithTheMirroredOption) {
    const auto drawing = maxicodetest::zintDrawing("--mode=4 -d 'MIRRORED'");
    ASSERT_TRUE(drawing);
    // Both frames use 4 pixels a module at 30 degrees and differ only in the mirror flag.
    const auto mirrored = maxicodetest::frameWith(*drawing, {frameWidth, frameHeight}, {4, 30, symbolCentre, true});
    const auto normal = maxicodetest::frameWith(*drawing, {frameWidth, frameHeight}, {4, 30, symbolCentre});
    for (const bool option : {false, true}) {
        setMirrored(option);
        // The option swaps what is read instead of adding to it: once it is on, the normal symbol
        // is no longer found.
        EXPECT_EQ(read(mirrored).size(), option ? 1u : 0u) << option;
        EXPECT_EQ(read(normal).size(), option ? 0u : 1u) << option;
    }
}

} // namespace
