/*
 * Times one fixed, blurred frame on its whole way through the C scanning interface. The fixture's
 * constructor does everything that must stay out of the timing: it configures the scanner, waits
 * for its setup and draws the frame. The benchmark then checks that the tables are ready,
 * processes the same pixels in every iteration and asks the session for its codes after the loop.
 */
#include "korvane/kv_interface.h"

#include "base/KbFileSystem.h"
#include "engine/BcSymbology.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "tests/readers/sharp1d/CodeFrame.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// An HD frame holding one EAN-13 at two pixels per module, blurred by one module and too
// soft for the sharp reader, read with the blurry reader's tables loaded from the cache.
class BlurredFrame {
public:
    BlurredFrame()
        : context_(kv_recognition_context_new_full(kbTemporaryDirectory().c_str(), "linux", "bench", "bench",
                                                   "x86_64", nullptr)),
          settings_(kv_barcode_scanner_settings_new()), scanner_(kv_barcode_scanner_new_with_settings(context_, settings_)),
          description_(kv_image_description_new()) {
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_CODE128, 0);
        kv_barcode_scanner_settings_set_symbology_enabled(settings_, KV_SYMBOLOGY_EAN13, 1);
        // With -1 a code is reported once, so the count in codesFound() does not grow with the
        // iterations.
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        // The scanner was built before these settings were changed, so they have to be handed over
        // again. The wait comes after this, so that it covers the setup for EAN-13.
        kv_barcode_scanner_apply_settings(scanner_, settings_);
        tablesReady_ = kv_barcode_scanner_wait_for_setup_completed(scanner_);
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, codeframe::kWidth);
        kv_image_description_set_height(description_, codeframe::kHeight);
        kv_image_description_set_memory_size(description_, codeframe::kWidth * codeframe::kHeight);

        auto encoder = createSymbologyEncoder(BcSymbology::ean13, 0);
        encoder->setText("5901234123457");
        encoder->run();
        std::vector<bool> modules;
        // Level 0 in the waveform is a bar, and drawCode gets bars as true.
        for (const unsigned char level : encoder->waveform())
            modules.push_back(level == 0);
        codeframe::Placement placement;
        placement.moduleSize = 2.0f;
        codeframe::drawCode(frame_, modules, placement);
        codeframe::degrade(frame_, {2.0f, 3.0f, 7});
        kv_recognition_context_start_new_frame_sequence(context_);
    }
    // Releases in the reverse order of creation: the scanner was made from the settings and the
    // context, so it goes before them.
    ~BlurredFrame() {
        kv_image_description_release(description_);
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    // The handles are raw pointers, and a copy would release them a second time.
    BlurredFrame(const BlurredFrame&) = delete;
    BlurredFrame& operator=(const BlurredFrame&) = delete;

    bool tablesReady() const { return tablesReady_; }
    KvProcessFrameResult process() {
        return kv_recognition_context_process_frame(context_, description_, frame_.pixels.data());
    }
    uint32_t codesFound() const {
        KvOpaqueBarcodeArray* codes =
            kv_barcode_scanner_session_get_all_recognized_codes(kv_barcode_scanner_get_session(scanner_));
        const uint32_t count = kv_barcode_array_get_size(codes);
        kv_barcode_array_release(codes);
        return count;
    }

private:
    // Members are initialised in this order. scanner_ is built from context_ and settings_, so
    // both must stay declared above it.
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_;
    KvOpaqueImageDescription* description_;
    codeframe::Gray frame_;
    bool tablesReady_ = false;
};

void BM_ProcessHdFrameWithBlurredEan13(benchmark::State& state) {
    BlurredFrame frame;
    if (!frame.tablesReady()) {
        // SkipWithError does not leave the function, hence the return.
        state.SkipWithError("the blurry tables were not prepared");
        return;
    }
    uint32_t failures = 0;
    for (auto _ : state)
        failures += frame.process().status != KV_CONTEXT_STATUS_SUCCESS;
    if (failures != 0)
        state.SkipWithError("a frame was not processed");
    // A 0 here tells a frame that was processed but not read from a successful reading.
    state.counters["codes_found"] = frame.codesFound();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProcessHdFrameWithBlurredEan13)->Unit(benchmark::kMillisecond);

}  // namespace
