/*
 * Feeds tiny and very thin gray frames through the C interface to a scanner with many symbologies
 * enabled, and accepts either success or a refusal of the image. One object owns the context,
 * settings and scanner for the whole test, so every frame runs in the same frame sequence and the
 * readers meet a new size with each pair of frames.
 */
#include "base/TemporaryDirectory.h"
#include "korvane/kv_interface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

// A scanner with the localizer and the sharp 1D, multi-scanline and 2D readers all enabled, fed gray
// frames of any size through the C interface.
class EveryReader {
public:
    // The cache directory is declared before the context, so its path exists when the context is
    // created. The settings are also ready before this body runs.
    EveryReader()
        : context_(kv_recognition_context_new_full(cache_.path().c_str(), "linux", "6.1", "test", "x86_64", nullptr)) {
        for (KvSymbology symbology :
             {KV_SYMBOLOGY_QR, KV_SYMBOLOGY_MICRO_QR, KV_SYMBOLOGY_GS1_DATABAR, KV_SYMBOLOGY_GS1_DATABAR_EXPANDED,
              KV_SYMBOLOGY_GS1_DATABAR_LIMITED, KV_SYMBOLOGY_EAN13, KV_SYMBOLOGY_CODE128, KV_SYMBOLOGY_CODE39})
            kv_barcode_scanner_settings_set_symbology_enabled(settings_, symbology, 1);
        // The scanner is created after the symbologies are enabled, so that it is given the
        // finished settings.
        scanner_ = kv_barcode_scanner_new_with_settings(context_, settings_);
        kv_recognition_context_start_new_frame_sequence(context_);
    }
    ~EveryReader() {
        // The sequence ends before anything is released, and the context goes last. The temporary
        // directory is destroyed after this body and so outlives the context.
        kv_recognition_context_end_frame_sequence(context_);
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    // A copy would hold the same raw handles and release them a second time.
    EveryReader(const EveryReader&) = delete;
    EveryReader& operator=(const EveryReader&) = delete;

    KvContextStatusFlag process(uint32_t width, uint32_t height, const std::vector<uint8_t>& pixels) {
        KvOpaqueImageDescription* description = kv_image_description_new();
        kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description, width);
        kv_image_description_set_height(description, height);
        // The frame is tightly packed with one byte per pixel, so pixels must hold width * height
        // bytes.
        kv_image_description_set_memory_size(description, width * height);
        const KvProcessFrameResult result = kv_recognition_context_process_frame(context_, description, pixels.data());
        kv_image_description_release(description);
        return result.status;
    }

private:
    TemporaryDirectory cache_;
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_ = kv_barcode_scanner_settings_new();
    KvOpaqueBarcodeScanner* scanner_ = nullptr;
};

}  // namespace

// Frames too small or too thin for any symbol are refused or read as empty, never crash the readers.
TEST(AnyFrameSize, TinyAndThinFramesOfNoiseAndStripes) {
    EveryReader reader;
    std::mt19937 random(7);
    const std::vector<std::pair<uint32_t, uint32_t>> sizes = {
        {1, 1}, {2, 2}, {3, 3}, {7, 3}, {3, 7}, {8, 8}, {16, 9}, {1, 300}, {300, 1}, {2, 300}, {300, 2},
        {31, 31}, {64, 5}, {5, 64}, {33, 200}, {200, 33}};
    for (const auto& [width, height] : sizes) {
        std::vector<uint8_t> noise(size_t(width) * height);
        for (uint8_t& pixel : noise)
            pixel = static_cast<uint8_t>(random() & 0xff);
        std::vector<uint8_t> stripes(size_t(width) * height);
        // Stripes are two pixels wide and start bright. Frames one or two columns wide therefore
        // come out evenly bright.
        for (size_t i = 0; i < stripes.size(); ++i)
            stripes[i] = (i % width) / 2 % 2 ? 20 : 230;
        for (const std::vector<uint8_t>* pixels : {&noise, &stripes}) {
            const KvContextStatusFlag status = reader.process(width, height, *pixels);
            EXPECT_TRUE(status == KV_CONTEXT_STATUS_SUCCESS || status == KV_CONTEXT_STATUS_UNSUPPORTED_IMAGE_DATA)
                << width << " x " << height << " status " << status;
        }
    }
}
