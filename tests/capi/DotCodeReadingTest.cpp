/*
 * Draws DotCode symbols through zint, pastes each drawing into a 1280 x 720 gray frame and checks
 * that the scanner returns exactly one code with the right text, inversion flag and corners. The
 * fixture owns the context, the settings and the frame description. A test calls start() once to
 * choose colour inversion and create the scanner, then frameWith() and read() for each drawing.
 * Without zint the tests are skipped.
 */
#include "FrameReading.h"

#include "korvane/kv_interface.h"

#include "tests/readers/twod/dotcode/DotCodeSymbols.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int frameWidth = 1280;
constexpr int frameHeight = 720;

// A DotCode scanner on camera frames, each frame read on its own.
class DotCodeReading : public testing::Test {
protected:
    DotCodeReading()
        : context_(kv_recognition_context_new_with_framework("test", nullptr)),
          settings_(kv_barcode_scanner_settings_new()) {
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_DOTCODE, 1);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, 0);
        description_ = kv_image_description_new();
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, frameWidth);
        kv_image_description_set_height(description_, frameHeight);
        // One byte per pixel and no row padding: 1280 * 720 = 921600 bytes, the size of the buffer
        // frameWith() builds.
        kv_image_description_set_memory_size(description_, frameWidth * frameHeight);
    }
    // A skipped test ends before start(), so there may be no scanner to release.
    ~DotCodeReading() override {
        kv_image_description_release(description_);
        if (scanner_)
            kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }

    // Inversion is set first because the scanner is built from these settings. A second call in
    // the same test would overwrite scanner_ and lose the first handle.
    void start(bool colorInverted) {
        kv_symbology_settings_set_color_inverted_enabled(
            kv_barcode_scanner_settings_get_symbology_settings(settings_, KV_SYMBOLOGY_DOTCODE), colorInverted);
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
    }

    // The drawing pasted into a frame of its own ground colour, its top-left corner at
    // `at`; corners are moved the same way.
    std::vector<uint8_t> frameWith(dotcodetest::Drawing& drawing, KbVector2<int> at) const {
        // Taken from the drawing itself, so a reversed symbol is surrounded by its own ground as
        // well.
        const uint8_t ground = drawing.image.getPixel(0, 0);
        std::vector<uint8_t> frame(size_t(frameWidth) * frameHeight, ground);
        // Nothing is clipped, so the drawing must fit into the frame at `at`. With `at` = (100,
        // 80), its pixel (0, 0) lands at index 80 * 1280 + 100 = 102500.
        for (int y = 0; y < drawing.image.height(); ++y)
            for (int x = 0; x < drawing.image.width(); ++x)
                frame[size_t(y + at.y) * frameWidth + size_t(x + at.x)] = drawing.image.getPixel(x, y);
        // This changes the caller's drawing, so the corners can be compared with the scanner's
        // afterwards; a second call with the same drawing would shift them twice.
        for (KbVector2<float>& corner : drawing.corners)
            corner = corner + KbVector2<float>{float(at.x), float(at.y)};
        return frame;
    }

    std::vector<RecognizedCode> read(const std::vector<uint8_t>& frame) {
        return readFrame(context_, scanner_, description_, frame.data());
    }

    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
    KvOpaqueImageDescription* description_;
};

TEST_F(DotCodeReading, TurnedSymbolsAtEveryDotPitchWithTheirCorners) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    start(false);
    const std::string text = "Korvane DotCode 42";
    // The quotes keep the spaces of the text within one argument.
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 29);
    ASSERT_GT(grid.height, 0);
    struct Case {
        float pitch;
        float degrees;
        KbVector2<int> at;
    };
    for (const Case c : {Case{3, 10, {100, 80}}, Case{5, 60, {700, 150}}, Case{7, 135, {300, 60}},
                         Case{10, 250, {500, 20}}}) {
        auto drawing = dotcodetest::draw(grid, c.pitch, c.degrees);
        const std::vector<RecognizedCode> reads = read(frameWith(drawing, c.at));
        // A failure here ends the whole test, which keeps reads[0] from being used on an empty
        // list.
        ASSERT_EQ(reads.size(), 1u) << c.pitch << " px at " << c.degrees;
        EXPECT_EQ(reads[0].text, text);
        EXPECT_FALSE(reads[0].colorInverted);
        EXPECT_LE(dotcodetest::cornerError(drawing.corners, reads[0].corners), 2.0f) << c.pitch << " px at " << c.degrees;
    }
}

TEST_F(DotCodeReading, ReversedSymbolsReadWithColourInversionOn) {
    if (!twodtest::zintAvailable())
        GTEST_SKIP() << "zint is not installed";
    start(true);
    const std::string text = "LIGHT ON DARK";
    const KbBitMatrix grid = dotcodetest::zintGrid("-d '" + text + "'", 24);
    for (const float degrees : {0.0f, 45.0f, 200.0f}) {
        auto drawing = dotcodetest::draw(grid, 5, degrees, true);
        const std::vector<RecognizedCode> reads = read(frameWith(drawing, {400, 200}));
        ASSERT_EQ(reads.size(), 1u) << degrees;
        EXPECT_EQ(reads[0].text, text);
        EXPECT_TRUE(reads[0].colorInverted);
        EXPECT_LE(dotcodetest::cornerError(drawing.corners, reads[0].corners), 2.0f) << degrees;
    }
}

} // namespace
