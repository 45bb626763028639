#include "korvane/kv_interface.h"

#include "base/KbFileSystem.h"
#include "capi/KvEngineTestEntries.h"
#include "engine/BcBarcodeLocation.h"
#include "readers/twod/datamatrix/writer/DataMatrixWriter.h"
#include "symbologies/encoders/BcCreateSymbologyEncoder.h"
#include "symbologies/encoders/BcISymbologyEncoder.h"
#include "tests/readers/sharp1d/CodeFrame.h"
#include "tests/symbologies/ZintDump.h"
#include "tests/symbologies/decoders/ZintFourStateCodes.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

KvOpaqueBarcodeScannerSettings* retailSettings() {
    return kv_barcode_scanner_settings_new_with_preset(KV_PRESET_ENABLE_EAN_UPC | KV_PRESET_ENABLE_CODE39 |
                                                       KV_PRESET_ENABLE_CODE128);
}

KvOpaqueBarcodeScannerSettings* ean13Settings() {
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_CODE128, 0);
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_EAN13, 1);
    return settings;
}

KvOpaqueBarcodeScannerSettings* dataMatrixSettings() {
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_DATA_MATRIX, 1);
    return settings;
}

KvOpaqueBarcodeScannerSettings* postalSettings() {
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_RM4SCC, 1);
    kv_barcode_scanner_settings_set_symbology_enabled(settings, KV_SYMBOLOGY_KIX, 1);
    return settings;
}

// An HD camera frame through the scanning interface, with the given settings (taken
// over) and each code reported once.
class FrameProcessing {
public:
    explicit FrameProcessing(KvOpaqueBarcodeScannerSettings* settings)
        : context_(kv_recognition_context_new_full(kbTemporaryDirectory().c_str(), "linux", "bench", "bench",
                                                   "x86_64", nullptr)),
          settings_(settings),
          scanner_(kv_barcode_scanner_new_with_settings(context_, settings_)),
          description_(kv_image_description_new()),
          frame_(kWidth * kHeight, 200) {
        kv_image_description_set_layout(description_, KV_IMAGE_LAYOUT_GRAY_8U);
        kv_image_description_set_width(description_, kWidth);
        kv_image_description_set_height(description_, kHeight);
        kv_image_description_set_memory_size(description_, kWidth * kHeight);
        kv_barcode_scanner_settings_set_code_duplicate_filter(settings_, -1);
        kv_barcode_scanner_apply_settings(scanner_, settings_);
        kv_recognition_context_start_new_frame_sequence(context_);
    }
    ~FrameProcessing() {
        kv_image_description_release(description_);
        kv_barcode_scanner_release(scanner_);
        kv_barcode_scanner_settings_release(settings_);
        kv_recognition_context_release(context_);
    }
    FrameProcessing(const FrameProcessing&) = delete;
    FrameProcessing& operator=(const FrameProcessing&) = delete;

    // An EAN-13 at three pixels per module whose bars fill the default 1D code location
    // area, the band from 37.5 % to 62.5 % of the height.
    void drawEan13() {
        KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_EAN13, 0);
        kv_barcode_encoder_set_unit_size(encoder, 3);
        kv_barcode_encoder_set_margin(encoder, 10, 10, 0, 0);
        kv_barcode_encoder_set_height(encoder, 60);
        const KvEncodedImage code = kv_barcode_encoder_create_image(encoder, "5901234123457");
        kv_barcode_encoder_release(encoder);
        const uint32_t width = kv_image_description_get_width(code.description);
        const uint32_t height = kv_image_description_get_height(code.description);
        const uint32_t left = (kWidth - width) / 2;
        const uint32_t top = kHeight * 3 / 8;
        for (uint32_t y = 0; y < height; ++y)
            std::copy_n(code.data + y * width, width, frame_.begin() + (top + y) * kWidth + left);
        kv_free(code.data);
        kv_image_description_release(code.description);
    }

    // An EAN-13 at two pixels per module, blurred by one module: too soft for the sharp reader.
    void drawBlurredEan13() {
        auto encoder = createSymbologyEncoder(BcSymbology::ean13, 0);
        encoder->setText("5901234123457");
        encoder->run();
        std::vector<bool> modules;
        for (const unsigned char level : encoder->waveform())
            modules.push_back(level == 0);
        codeframe::Placement placement;
        placement.moduleSize = 2.0f;
        codeframe::Gray code;
        codeframe::drawCode(code, modules, placement);
        codeframe::degrade(code, {2.0f, 3.0f, 7});
        frame_ = std::move(code.pixels);
    }

    // False when the blurry reader's pattern tables were not prepared.
    bool waitForSetup() { return kv_barcode_scanner_wait_for_setup_completed(scanner_); }

    // Sensor noise at its worst: every pixel drawn anew.
    void fillWithNoise() {
        std::mt19937 random(1);
        for (uint8_t& pixel : frame_)
            pixel = uint8_t(random() % 256);
    }

    // A grainy surface (wood, board, fabric): random grey levels every 8 pixels,
    // blended bilinearly into blobs whose outlines bend and break.
    void fillWithTexture() {
        constexpr uint32_t cell = 8;
        const uint32_t columns = kWidth / cell + 2;
        std::mt19937 random(2);
        std::vector<int> levels(columns * (kHeight / cell + 2));
        for (int& level : levels)
            level = int(random() % 256);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const uint32_t i = (y / cell) * columns + x / cell;
                const int fx = int(x % cell);
                const int fy = int(y % cell);
                const int top = levels[i] * (int(cell) - fx) + levels[i + 1] * fx;
                const int bottom = levels[i + columns] * (int(cell) - fx) + levels[i + columns + 1] * fx;
                frame_[y * kWidth + x] = uint8_t((top * (int(cell) - fy) + bottom * fy) / int(cell * cell));
            }
    }

    // A 22 x 22 module Data Matrix at four pixels per module, in its quiet zone in
    // the middle of the frame.
    void drawDataMatrix() {
        const auto symbol = zxing::datamatrix::encodeDataMatrixSymbol(L"DATA MATRIX 0123456789");
        constexpr int module = 4;
        constexpr int quietZone = 2 * module;
        const KbBitMatrix& bits = *symbol.image;
        const int width = bits.width * module + 2 * quietZone;
        const int height = bits.height * module + 2 * quietZone;
        const int left = (int(kWidth) - width) / 2;
        const int top = (int(kHeight) - height) / 2;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int column = (x - quietZone) / module;
                const int row = (y - quietZone) / module;
                const bool inSymbol = x >= quietZone && y >= quietZone && column < bits.width && row < bits.height;
                const bool dark = inSymbol && !bits.get(column, row);
                frame_[size_t(top + y) * kWidth + size_t(left + x)] = dark ? 30 : 220;
            }
    }

    // An RM4SCC code of bars a pixel wide a pixel apart, turned by 30 degrees, on a light
    // label in the middle of the frame, blurred: bars of this pitch are read on the grey image.
    void drawFineRm4scc() {
        const zintcodes::FourStateCode& code = zintcodes::kRm4scc[0];
        const std::vector<bool> top = zintdump::modules(code.rows[0]);
        const std::vector<bool> tracker = zintdump::modules(code.rows[1]);
        const std::vector<bool> bottom = zintdump::modules(code.rows[2]);
        const double c = std::cos(M_PI / 6);
        const double s = std::sin(M_PI / 6);
        const double halfLength = double(tracker.size()) / 2;
        for (int y = int(kHeight) / 2 - 60; y < int(kHeight) / 2 + 60; ++y)
            for (int x = int(kWidth) / 2 - 60; x < int(kWidth) / 2 + 60; ++x) {
                int ink = 0;
                for (int sy = 0; sy < 3; ++sy)
                    for (int sx = 0; sx < 3; ++sx) {
                        const double dx = x + (sx + 0.5) / 3 - kWidth / 2.0;
                        const double dy = y + (sy + 0.5) / 3 - kHeight / 2.0;
                        const double u = dx * c + dy * s + halfLength;
                        const double v = -dx * s + dy * c + 4;
                        if (u < 0 || u >= double(tracker.size()) || v < 0 || v >= 8 || !tracker[size_t(u)])
                            continue;
                        const bool inZone = v < 3 ? top[size_t(u)] : v < 5 || bottom[size_t(u)];
                        ink += inZone;
                    }
                frame_[size_t(y) * kWidth + size_t(x)] = uint8_t(225 - ink * (225 - 35) / 9);
            }
        // A camera's blur of about half a pixel: the bars no longer binarize apart.
        for (const bool alongRows : {true, false}) {
            const std::vector<uint8_t> sharp = frame_;
            const size_t step = alongRows ? 1 : kWidth;
            for (size_t y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y)
                for (size_t x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
                    const size_t i = y * kWidth + x;
                    frame_[i] = uint8_t((sharp[i - step] + 6 * sharp[i] + sharp[i + step] + 4) / 8);
                }
        }
    }

    // The code location a finder would give for the code drawFineRm4scc draws: turned two
    // degrees off it and a pixel or two off its middle.
    static std::shared_ptr<BcBarcodeLocation> fineRm4sccLocation() {
        const double a = M_PI / 6 + M_PI / 90;
        const double c = std::cos(a);
        const double s = std::sin(a);
        const double halfLength = 40;
        const double halfHeight = 6;
        const double su[4] = {-halfLength, halfLength, halfLength, -halfLength};
        const double sv[4] = {-halfHeight, -halfHeight, halfHeight, halfHeight};
        std::vector<KbVector2<int>> corners;
        for (int i = 0; i < 4; ++i)
            corners.push_back({int(std::lround(kWidth / 2.0 + 1 + su[i] * c - sv[i] * s)),
                               int(std::lround(kHeight / 2.0 - 1 + su[i] * s + sv[i] * c))});
        auto location = std::make_shared<BcBarcodeLocation>(corners);
        location->setKind(BcBarcodeLocation::kKind1d);
        location->setScore(1.0f);
        return location;
    }

    // The frame searched for codes, or read at the locations given.
    KvProcessFrameResult process(const std::vector<std::shared_ptr<BcBarcodeLocation>>& locations = {}) {
        if (!locations.empty())
            return kv_recognition_context_process_frame_with_locations(context_, description_, frame_.data(),
                                                                       locations);
        return kv_recognition_context_process_frame(context_, description_, frame_.data());
    }

    uint32_t codesFound() const {
        KvOpaqueBarcodeArray* codes =
            kv_barcode_scanner_session_get_all_recognized_codes(kv_barcode_scanner_get_session(scanner_));
        const uint32_t count = kv_barcode_array_get_size(codes);
        kv_barcode_array_release(codes);
        return count;
    }

private:
    KvOpaqueRecognitionContext* context_;
    KvOpaqueBarcodeScannerSettings* settings_;
    KvOpaqueBarcodeScanner* scanner_;
    KvOpaqueImageDescription* description_;
    std::vector<uint8_t> frame_;
};

void runFrames(benchmark::State& state, FrameProcessing& processing,
               const std::vector<std::shared_ptr<BcBarcodeLocation>>& locations = {}) {
    uint32_t failures = 0;
    for (auto _ : state)
        failures += processing.process(locations).status != KV_CONTEXT_STATUS_SUCCESS;
    if (failures != 0)
        state.SkipWithError("a frame was not processed");
    state.counters["codes_found"] = processing.codesFound();
    state.SetItemsProcessed(state.iterations());
}

void BM_ProcessEmptyHdFrame(benchmark::State& state) {
    FrameProcessing processing(retailSettings());
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessEmptyHdFrame)->Unit(benchmark::kMillisecond);

// Read with the blurry reader's tables loaded from the cache.
void BM_ProcessHdFrameWithBlurredEan13(benchmark::State& state) {
    FrameProcessing processing(ean13Settings());
    if (!processing.waitForSetup()) {
        state.SkipWithError("the blurry tables were not prepared");
        return;
    }
    processing.drawBlurredEan13();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessHdFrameWithBlurredEan13)->Unit(benchmark::kMillisecond);

void BM_ProcessHdFrameWithEan13(benchmark::State& state) {
    FrameProcessing processing(retailSettings());
    processing.drawEan13();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessHdFrameWithEan13)->Unit(benchmark::kMillisecond);

// Frames without a code cost the Data Matrix reader every L-corner candidate that
// noise and texture edges offer; the frame with a symbol shows a cut that loses it.
void BM_ProcessDataMatrixOnNoiseFrame(benchmark::State& state) {
    FrameProcessing processing(dataMatrixSettings());
    processing.fillWithNoise();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessDataMatrixOnNoiseFrame)->Unit(benchmark::kMillisecond);

void BM_ProcessDataMatrixOnTextureFrame(benchmark::State& state) {
    FrameProcessing processing(dataMatrixSettings());
    processing.fillWithTexture();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessDataMatrixOnTextureFrame)->Unit(benchmark::kMillisecond);

void BM_ProcessDataMatrixSymbolOnNoiseFrame(benchmark::State& state) {
    FrameProcessing processing(dataMatrixSettings());
    processing.fillWithNoise();
    processing.drawDataMatrix();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessDataMatrixSymbolOnNoiseFrame)->Unit(benchmark::kMillisecond);

// The 4-state postal codes are looked for on the frame itself, at every size their bars
// may have; frames without a code show what that costs.
void BM_ProcessPostalCodesOnFrame(benchmark::State& state) {
    FrameProcessing processing(postalSettings());
    if (state.range(0) == 1)
        processing.fillWithNoise();
    if (state.range(0) == 2)
        processing.fillWithTexture();
    runFrames(state, processing);
}
// 0 an empty frame, 1 noise, 2 texture.
BENCHMARK(BM_ProcessPostalCodesOnFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Every 1D location goes to the postal reader while RM4SCC or KIX is enabled: a frame
// with another code shows what its grey road costs when it finds no bars.
void BM_ProcessPostalHdFrameWithEan13(benchmark::State& state) {
    FrameProcessing processing(postalSettings());
    processing.drawEan13();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessPostalHdFrameWithEan13)->Unit(benchmark::kMillisecond);

void BM_ProcessPostalFineRm4scc(benchmark::State& state) {
    FrameProcessing processing(postalSettings());
    processing.drawFineRm4scc();
    runFrames(state, processing);
}
BENCHMARK(BM_ProcessPostalFineRm4scc)->Unit(benchmark::kMillisecond);

// The same code at the location a finder gives: what its grey reading costs.
void BM_ProcessPostalFineRm4sccAtItsLocation(benchmark::State& state) {
    FrameProcessing processing(postalSettings());
    processing.drawFineRm4scc();
    runFrames(state, processing, {FrameProcessing::fineRm4sccLocation()});
}
BENCHMARK(BM_ProcessPostalFineRm4sccAtItsLocation)->Unit(benchmark::kMillisecond);

} // namespace
