#include "korvane/kv_interface.h"

#include "base/KbFileSystem.h"
#include "base/KbImageGray8U.h"
#include "gpu/KbOpenGlesContext.h"
#include "localization/BcBarcodeLocalizationHog.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

enum FrameKind { Turned45, Empty, Noise, Texture };

// An EAN-13 at three pixels per module turned by 45 degrees about the frame's centre.
void drawTurnedEan13(std::vector<uint8_t>& frame) {
    KvOpaqueBarcodeEncoder* encoder = kv_barcode_encoder_new_with_symbology(KV_SYMBOLOGY_EAN13, 0);
    kv_barcode_encoder_set_unit_size(encoder, 3);
    kv_barcode_encoder_set_margin(encoder, 10, 10, 10, 10);
    kv_barcode_encoder_set_height(encoder, 120);
    const KvEncodedImage code = kv_barcode_encoder_create_image(encoder, "5901234123457");
    kv_barcode_encoder_release(encoder);
    const int width = static_cast<int>(kv_image_description_get_width(code.description));
    const int height = static_cast<int>(kv_image_description_get_height(code.description));
    const float c = std::cos(0.7853982f);
    const float s = std::sin(0.7853982f);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float dx = static_cast<float>(x - kWidth / 2);
            const float dy = static_cast<float>(y - kHeight / 2);
            const int u = static_cast<int>(c * dx - s * dy) + width / 2;
            const int v = static_cast<int>(s * dx + c * dy) + height / 2;
            if (u >= 0 && v >= 0 && u < width && v < height)
                frame[static_cast<size_t>(y) * kWidth + x] = code.data[v * width + u];
        }
    kv_free(code.data);
    kv_image_description_release(code.description);
}

std::vector<uint8_t> makeFrame(FrameKind kind) {
    std::vector<uint8_t> frame(static_cast<size_t>(kWidth) * kHeight, 200);
    std::mt19937 random(5);
    switch (kind) {
    case Turned45:
        drawTurnedEan13(frame);
        break;
    case Empty:
        break;
    case Noise: {
        std::uniform_int_distribution<int> level(0, 255);
        for (uint8_t& pixel : frame)
            pixel = static_cast<uint8_t>(level(random));
        break;
    }
    case Texture:
        // Soft waves with dark strokes, as a printed page behind a code.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                frame[static_cast<size_t>(y) * kWidth + x] =
                    static_cast<uint8_t>(170.0f + 35.0f * std::sin(x / 23.0f + 1.7f * std::sin(y / 41.0f)) * std::cos(y / 17.0f));
        for (int stroke = 0; stroke < 200; ++stroke) {
            const int x0 = static_cast<int>(random() % kWidth);
            const int y0 = static_cast<int>(random() % kHeight);
            for (int t = 0; t < 40; ++t)
                frame[static_cast<size_t>(std::min(kHeight - 1, y0 + t / 3)) * kWidth + std::min(kWidth - 1, x0 + t)] = 50;
        }
        break;
    }
    return frame;
}

// The whole frame road through the scanning interface, with the eight common 1D
// symbologies on; range(1) 0 for the engine's default localization, 1 for a working
// image of half the frame's size on the CPU.
void BM_ProcessFrameWithLocalization(benchmark::State& state) {
    KvOpaqueRecognitionContext* context = kv_recognition_context_new_full(kbTemporaryDirectory().c_str(), "linux",
                                                                          "bench", "bench", "x86_64", nullptr);
    KvOpaqueBarcodeScannerSettings* settings = kv_barcode_scanner_settings_new();
    for (const KvSymbology symbology : {KV_SYMBOLOGY_EAN13, KV_SYMBOLOGY_UPCA, KV_SYMBOLOGY_UPCE, KV_SYMBOLOGY_EAN8,
                                        KV_SYMBOLOGY_CODE128, KV_SYMBOLOGY_CODE39, KV_SYMBOLOGY_INTERLEAVED_2_OF_5,
                                        KV_SYMBOLOGY_CODABAR})
        kv_barcode_scanner_settings_set_symbology_enabled(settings, symbology, 1);
    if (state.range(1) == 1) {
        kv_barcode_scanner_settings_set_property(settings, "gpu_localization_enabled", 0);
        kv_barcode_scanner_settings_set_property(settings, "cpu_localization_pre_image_scaling_max_size", 640);
    }
    KvOpaqueBarcodeScanner* scanner = kv_barcode_scanner_new_with_settings(context, settings);
    KvOpaqueImageDescription* description = kv_image_description_new();
    kv_image_description_set_layout(description, KV_IMAGE_LAYOUT_GRAY_8U);
    kv_image_description_set_width(description, kWidth);
    kv_image_description_set_height(description, kHeight);
    kv_image_description_set_memory_size(description, kWidth * kHeight);
    const std::vector<uint8_t> frame = makeFrame(static_cast<FrameKind>(state.range(0)));
    kv_recognition_context_start_new_frame_sequence(context);
    for (auto _ : state)
        benchmark::DoNotOptimize(kv_recognition_context_process_frame(context, description, frame.data()));
    kv_recognition_context_end_frame_sequence(context);
    kv_image_description_release(description);
    kv_barcode_scanner_release(scanner);
    kv_barcode_scanner_settings_release(settings);
    kv_recognition_context_release(context);
}
BENCHMARK(BM_ProcessFrameWithLocalization)
    ->ArgsProduct({{Turned45, Empty, Noise, Texture}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The localizer's share of the road: 1D candidates of the same frames on the CPU,
// the engine's path without a GPU, at its default working size (range(1) 0) or the
// finer one (1).
void BM_LocalizeFrame(benchmark::State& state) {
    std::vector<uint8_t> frame = makeFrame(static_cast<FrameKind>(state.range(0)));
    BcBarcodeLocalizationHog localizer;
    localizer.setImage(std::make_shared<KbImageGray8U>(frame.data(), kWidth, kHeight, false));
    localizer.setPreScalingMaxSize(state.range(1) == 0 ? 320 : 640);
    for (auto _ : state) {
        localizer.run();
        benchmark::DoNotOptimize(localizer.result()->locations.data());
    }
}
BENCHMARK(BM_LocalizeFrame)
    ->ArgsProduct({{Turned45, Empty, Noise, Texture}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same with the 4-state postal codes' finder on, which looks at the frame itself.
void BM_LocalizeFrameWithPostalCodes(benchmark::State& state) {
    std::vector<uint8_t> frame = makeFrame(static_cast<FrameKind>(state.range(0)));
    BcBarcodeLocalizationHog localizer;
    localizer.setImage(std::make_shared<KbImageGray8U>(frame.data(), kWidth, kHeight, false));
    localizer.setLocalizeFourState(true);
    for (auto _ : state) {
        localizer.run();
        benchmark::DoNotOptimize(localizer.result()->locations.data());
    }
}
BENCHMARK(BM_LocalizeFrameWithPostalCodes)->DenseRange(Turned45, Texture)->Unit(benchmark::kMillisecond);

// The HOG pass's paths on a 1280 x 720 frame, both at a quarter of its size:
// range(1) 0 the CPU pass, 1 the GPU pass (Mesa's software rasterizer where there
// is no GPU), 2 the GPU requested on a machine without OpenGL ES, which falls back
// to the CPU pass on the first frame.
void BM_LocalizeFrameOnEachPath(benchmark::State& state) {
    std::vector<uint8_t> frame = makeFrame(static_cast<FrameKind>(state.range(0)));
    const int64_t path = state.range(1);
    KbOpenGlesContext::PlatformFactory previous;
    if (path == 2)
        previous = KbOpenGlesContext::setPlatformFactory([](int) { return nullptr; });
    {
        BcBarcodeLocalizationHog localizer;
        localizer.setImage(std::make_shared<KbImageGray8U>(frame.data(), kWidth, kHeight, false));
        localizer.setGpuEnabled(path != 0);
        for (auto _ : state) {
            localizer.run();
            benchmark::DoNotOptimize(localizer.result()->locations.data());
        }
        state.counters["gpu_failed"] = localizer.status() != 0 ? 1 : 0;
    }
    if (path == 2)
        KbOpenGlesContext::setPlatformFactory(previous);
}
BENCHMARK(BM_LocalizeFrameOnEachPath)
    ->ArgsProduct({{Turned45, Texture}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
