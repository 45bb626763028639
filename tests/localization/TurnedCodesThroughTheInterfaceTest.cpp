/*
 * Reads synthetic camera frames through the C scanning interface and compares the texts that come
 * back. A Spot becomes a placement, frameWith draws a code from its bar dump there, and the
 * fixture's read() sends the frame through one scanner and returns the recognized texts. The tests
 * work on the fixture's context, settings, scanner and image description, and read() clears the
 * session first so that one scanner can serve several frames in a loop. Blank and noise frames
 * must give no text, and the last test looks at the localizer's debug images.
 */
#include "korvane/kv_interface.h"

#include "capi/KvEngineTestEntries.h"
#include "localization/BarcodeLocalizationFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// zint -b 18 --dump -d "A123456B"
constexpr const char* kCodabar = "B2 55 95 2D 95 5A 5A 94 AD 25 8";

// Where a code lies in the frame and how finely it is drawn.
struct Spot {
    // Degrees, handed on as the placement's angleDegrees.
    float angle;
    // Centre of the code in frame pixels; fractions such as 437.3 shift the bars against the pixel
    // grid.
    float x;
    float y;
};

codeframe::Placement placementAt(const Spot& spot, float moduleSize, float barHeight) {
    codeframe::Placement placement;
    placement.angleDegrees = spot.angle;
    placement.centerX = spot.x;
    placement.centerY = spot.y;
    placement.moduleSize = moduleSize;
    placement.barHeight = barHeight;
    return placement;
}

// A scanner for Code 128, EAN-13 and Codabar on camera frames, each frame read on its own.
class TurnedCodes : public testing::Test {
protected:
    // Symbologies and duplicate filter must be in the settings before the scanner is made from
    // them, which is why scanner_ is created in the body and not in the initializer list.
    TurnedCodes()
        : context_(kv_recognition_context_new_with_framework("test", nullptr)),
          settings_(kv_barcode_scanner_settings_new()) {
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_CODE128, 1);
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_EAN13, 1);
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_CODABAR, 1);
        // The loops below expect the same text again from the next frame, so a repeat must not be
        // held back.
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        description_ = kv_image_description_new();
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, codeframe::kWidth);
        kv_image_description_set_height(description_, codeframe::kHeight);
        // Gray 8-bit takes one byte per pixel, so width times height covers the whole buffer.
        kv_image_description_set_memory_size(description_, codeframe::kWidth * codeframe::kHeight);
    }
    ~TurnedCodes() override {
        kv_image_description_release(description_);
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }

    // Starts and ends a frame sequence around the single frame and collects the codes after the
    // end. The frame must have the size set in description_, since only its bare pixel pointer is
    // passed.
    std::vector<std::string> read(const codeframe::Gray& frame) {
        KvOpaqueBarcodeScannerSession* session = kv_barcode_scanner_get_session(scanner_);
        kv_barcode_scanner_session_clear(session);
        kv_recognition_context_start_new_frame_sequence(context_);
        kv_recognition_context_process_frame(context_, description_, frame.pixels.data());
        kv_recognition_context_end_frame_sequence(context_);
        std::vector<std::string> texts;
        KvOpaqueBarcodeArray* found = kv_barcode_scanner_session_get_all_recognized_codes(session);
        for (uint32_t i = 0; i < kv_barcode_array_get_size(found); ++i) {
            const KvByteArray data = kv_barcode_get_data(kv_barcode_array_get_item_at(found, i));
            // Pointer and length make a copy that needs no terminating NUL and outlives the array
            // released below.
            texts.emplace_back(reinterpret_cast<const char*>(data.data), data.size);
        }
        kv_barcode_array_release(found);
        return texts;
    }

    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    KvOpaqueImageDescription* description_;
};

// Comparing with a one-element vector also fails when the code is reported twice or something else
// is read beside it.
TEST_F(TurnedCodes, AreReadAtAnyAngleAnywhereInTheFrame) {
    for (const Spot& spot : {Spot{45.0f, 420.0f, 330.0f}, Spot{90.0f, 1000.0f, 380.0f}, Spot{135.0f, 700.0f, 360.0f}})
        EXPECT_EQ(read(codeframe::frameWith(locfixture::kCode128, placementAt(spot, 3.0f, 120.0f))),
                  std::vector<std::string>{"Korvane 5.7.0"})
            << spot.angle;
}

TEST_F(TurnedCodes, FinestModulesAreReadOffThePixelGrid) {
    for (const float angle : {75.0f, 105.0f}) {
        const std::vector<std::string> expected{"Korvane 5.7.0"};
        EXPECT_EQ(read(codeframe::frameWith(locfixture::kCode128, placementAt({angle, 560.0f, 360.0f}, 2.0f, 80.0f))),
                  expected)
            << angle;
    }
}

// On the diagonals two-pixel modules come out of the scanlines one to three
// samples wide, and a binarizer widens either all bars or all spaces by a
// sample: half a narrow element.
TEST_F(TurnedCodes, FinestCodabarModulesAreReadOnTheDiagonals) {
    for (const Spot& spot : {Spot{45.0f, 437.3f, 375.1f}, Spot{45.0f, 623.8f, 458.5f}, Spot{135.0f, 586.5f, 416.8f},
                             Spot{135.0f, 773.0f, 333.4f}})
        EXPECT_EQ(read(codeframe::frameWith(kCodabar, placementAt(spot, 2.0f, 60.0f))),
                  std::vector<std::string>{"A123456B"})
            << spot.angle << " degrees at " << spot.x << ", " << spot.y;
}

TEST_F(TurnedCodes, BlankAndNoiseFramesReadNothing) {
    EXPECT_TRUE(read(locfixture::blankFrame().gray).empty());
    for (const unsigned seed : {1u, 2u})
        EXPECT_TRUE(read(locfixture::noiseFrame(seed).gray).empty()) << seed;
}

// The localizer's images of the last frame reach a caller that asks for them.
TEST_F(TurnedCodes, ShowTheLocalizersImagesOfTheLastFrame) {
    ASSERT_EQ(read(codeframe::frameWith(locfixture::kCode128, placementAt({45.0f, 420.0f, 330.0f}, 3.0f, 120.0f))),
              std::vector<std::string>{"Korvane 5.7.0"});
    const BcDebugImages images = kv_barcode_scanner_get_last_frame_debug_images(scanner_);
    // Stops the test when the image is missing, because at() below would throw.
    ASSERT_EQ(images.count("debug_1d_probability_0"), 1u);
    const KbIImage& probability = *images.at("debug_1d_probability_0");
    EXPECT_EQ(probability.width(), codeframe::kWidth);
    EXPECT_EQ(probability.height(), codeframe::kHeight);
    // The code was drawn with its centre at (420, 330), so the probability must be high at that
    // pixel.
    EXPECT_GT(probability.getPixel(420, 330), 150);
    EXPECT_EQ(images.count("debug_already_processed"), 1u);
}

}  // namespace
