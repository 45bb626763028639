#include "base/KbImageGray8S.h"
#include "base/KbImageGray8U.h"
#include "imaging/KbBoxFilter.h"
#include "imaging/KbComputeGradients.h"
#include "imaging/KbGaussianBlurByBoxes.h"
#include "imaging/KbResizeImage.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

KbImageGray8U cameraSizedNoise() {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    KbImageGray8U image(kWidth, kHeight);
    for (int i = 0; i < kWidth * kHeight; ++i)
        image.data()[i] = static_cast<unsigned char>(byte(random));
    return image;
}

void setPixelRate(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
}

// A 5 x 5 box: one row pass and one column pass on a transposed copy.
void BM_BoxFilter5x5(benchmark::State& state) {
    const KbImageGray8U source = cameraSizedNoise();
    KbImageGray8U out(kWidth, kHeight);
    for (auto _ : state) {
        kbBoxFilter(source, 5, 5, out);
        benchmark::DoNotOptimize(out.data());
    }
    setPixelRate(state);
}
BENCHMARK(BM_BoxFilter5x5)->Unit(benchmark::kMillisecond);

// The blur between pyramid levels: kernel size 5 as three boxes each way.
void BM_GaussianBlurByThreeBoxes(benchmark::State& state) {
    const KbImageGray8U source = cameraSizedNoise();
    KbImageGray8U out(kWidth, kHeight);
    for (auto _ : state) {
        kbGaussianBlurByBoxes(source, 5, out, 3);
        benchmark::DoNotOptimize(out.data());
    }
    setPixelRate(state);
}
BENCHMARK(BM_GaussianBlurByThreeBoxes)->Unit(benchmark::kMillisecond);

// Resize to 640 x 360; the argument is the mode (0 nearest, 2 bilinear).
void BM_ResizeByHalf(benchmark::State& state) {
    const KbImageGray8U source = cameraSizedNoise();
    KbImageGray8U out(kWidth / 2, kHeight / 2);
    KbResizeImage resize(&source, &out, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        resize.run();
        benchmark::DoNotOptimize(out.data());
    }
    setPixelRate(state);
}
BENCHMARK(BM_ResizeByHalf)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// The first stage of localisation: signed central differences of a gray frame.
void BM_SignedGradients(benchmark::State& state) {
    const KbImageGray8U source = cameraSizedNoise();
    KbImageGray8S vertical(kWidth, kHeight);
    KbImageGray8S horizontal(kWidth, kHeight);
    KbComputeGradients gradients(&source, &vertical, &horizontal);
    for (auto _ : state) {
        gradients.run();
        benchmark::DoNotOptimize(vertical.data());
        benchmark::DoNotOptimize(horizontal.data());
    }
    setPixelRate(state);
}
BENCHMARK(BM_SignedGradients)->Unit(benchmark::kMillisecond);

}  // namespace
