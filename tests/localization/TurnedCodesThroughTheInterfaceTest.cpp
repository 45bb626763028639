#include "korvane/kv_interface.h"

#include "localization/BarcodeLocalizationFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A scanner for Code 128 and EAN-13 on camera frames, each frame read on its own.
class TurnedCodes : public testing::Test {
protected:
    TurnedCodes()
        : context_(kv_recognition_context_new_with_framework("test", nullptr)),
          settings_(kv_barcode_scanner_settings_new()) {
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_CODE128, 1);
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_EAN13, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        description_ = kv_image_description_new();
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, codeframe::kWidth);
        kv_image_description_set_height(description_, codeframe::kHeight);
        kv_image_description_set_memory_size(description_, codeframe::kWidth * codeframe::kHeight);
    }
    ~TurnedCodes() override {
        kv_image_description_release(description_);
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }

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

TEST_F(TurnedCodes, AreReadAtAnyAngleAnywhereInTheFrame) {
    struct Case {
        float angle;
        float x;
        float y;
    };
    for (const Case& c : {Case{45.0f, 420.0f, 330.0f}, Case{90.0f, 1000.0f, 380.0f}, Case{135.0f, 700.0f, 360.0f}}) {
        codeframe::Placement placement;
        placement.angleDegrees = c.angle;
        placement.centerX = c.x;
        placement.centerY = c.y;
        placement.moduleSize = 3.0f;
        placement.barHeight = 120.0f;
        EXPECT_EQ(read(codeframe::frameWith(locfixture::kCode128, placement)), std::vector<std::string>{"Korvane 5.7.0"})
            << c.angle;
    }
}

TEST_F(TurnedCodes, FinestModulesAreReadOffThePixelGrid) {
    for (const float angle : {75.0f, 105.0f}) {
        codeframe::Placement placement;
        placement.angleDegrees = angle;
        placement.centerX = 560.0f;
        placement.centerY = 360.0f;
        placement.moduleSize = 2.0f;
        placement.barHeight = 80.0f;
        const std::vector<std::string> expected{"Korvane 5.7.0"};
        EXPECT_EQ(read(codeframe::frameWith(locfixture::kCode128, placement)), expected) << angle;
    }
}

TEST_F(TurnedCodes, BlankAndNoiseFramesReadNothing) {
    EXPECT_TRUE(read(locfixture::blankFrame().gray).empty());
    for (const unsigned seed : {1u, 2u})
        EXPECT_TRUE(read(locfixture::noiseFrame(seed).gray).empty()) << seed;
}

}  // namespace
